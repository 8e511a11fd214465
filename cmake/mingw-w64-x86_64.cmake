# Cross-compiles the add-in for Windows x64 with Debian's MinGW-w64
# (package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix thread model keeps std::thread and std::mutex available to the
# sources; its winpthread, like libstdc++ and libgcc, is linked statically
# (cmake/windows.cmake), so the modules need no MinGW DLL next to them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${BORVANE_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${BORVANE_MINGW_TRIPLE}-windres)
find_program(BORVANE_MINGW_DLLTOOL NAMES ${BORVANE_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(BORVANE_MINGW_NM NAMES ${BORVANE_MINGW_TRIPLE}-nm REQUIRED)
find_program(BORVANE_MINGW_OBJDUMP NAMES ${BORVANE_MINGW_TRIPLE}-objdump REQUIRED)

# Libraries and headers from the MinGW sysroot only; programs (the host's
# Python for the build scripts) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
