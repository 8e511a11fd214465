# The Windows x64 build with MinGW-w64 (see mingw-w64-x86_64.cmake beside
# this file). Fusion's Python on Windows loads abi3 modules as `name.pyd`
# linked against python3.dll, the stable-ABI forwarder; neither a Windows
# CPython nor its python3.lib is to be had on the build machine, so:
#  - the headers are the build machine's own CPython headers, copied into the
#    build tree with windows/pyconfig.h in place of their Linux pyconfig.h;
#  - the import library for python3.dll is made at build time from the
#    CPython symbols the compiled objects import, each checked against the
#    stable ABI of the targeted version (python3_imports.py): a module that
#    uses anything else does not build;
#  - the C++ runtime, libgcc and winpthread are linked statically, so a
#    module needs nothing but python3.dll and Windows' own DLLs.
# Requires BORVANE_LIMITED_API to be set.

# The build machine's interpreter: its headers, and it runs the build scripts.
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
execute_process(
  COMMAND ${Python3_EXECUTABLE} -c "import sysconfig; print(sysconfig.get_path('include'))"
  OUTPUT_VARIABLE host_python_include OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(BORVANE_PYTHON_HEADERS ${host_python_include} CACHE PATH
    "CPython headers the Windows modules are compiled against (their pyconfig.h is replaced)")

set(BORVANE_PYTHON_INCLUDE ${CMAKE_BINARY_DIR}/python-include)
file(REMOVE_RECURSE ${BORVANE_PYTHON_INCLUDE})
file(COPY ${BORVANE_PYTHON_HEADERS}/ DESTINATION ${BORVANE_PYTHON_INCLUDE} PATTERN pyconfig.h EXCLUDE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/pyconfig.h ${BORVANE_PYTHON_INCLUDE}/pyconfig.h COPYONLY)
set(Python3_INCLUDE_DIRS ${BORVANE_PYTHON_INCLUDE})

# The targeted version's Limited API list (Debian's python3.X-doc).
math(EXPR abi_minor "(${BORVANE_LIMITED_API} >> 16) & 0xFF")
find_file(BORVANE_STABLE_ABI_LIST stable.html
  PATHS /usr/share/doc/python3.${abi_minor}/html/c-api NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
  DOC "CPython 3.${abi_minor} documentation page listing the Limited API")

set(BORVANE_PYTHON3_DEF ${CMAKE_BINARY_DIR}/python3.def)
set(BORVANE_PYTHON3_IMPLIB ${CMAKE_BINARY_DIR}/libpython3.a)
set(BORVANE_PYTHON3_STAND_IN ${CMAKE_BINARY_DIR}/python3_stand_in.cpp)
# Last on every link line, as python3.lib is for MSVC builds.
set(CMAKE_CXX_STANDARD_LIBRARIES "${BORVANE_PYTHON3_IMPLIB} ${CMAKE_CXX_STANDARD_LIBRARIES}")
# -static: libstdc++, libgcc and winpthread from their archives (Windows'
# own DLLs are import libraries and stay DLLs). -s: DWARF is no use to
# Windows debuggers and would make the modules several times larger.
add_link_options(-static -s)

# The module `name` from `sources`: compiled as an object library first, so
# the import library can be made from its objects before the module links.
function(borvane_mingw_module name)
  add_library(${name}_objects OBJECT ${ARGN})
  target_link_libraries(${name}_objects PRIVATE pyglue camsteps)
  set_property(GLOBAL APPEND PROPERTY BORVANE_PYTHON3_USERS ${name}_objects)
  add_library(${name} MODULE $<TARGET_OBJECTS:${name}_objects>)
  add_dependencies(${name} python3_import_library)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${BORVANE_PYTHON3_IMPLIB})
endfunction()

# Run once every module is declared (at the end of the top-level list file).
function(borvane_python3_import_library)
  get_property(users GLOBAL PROPERTY BORVANE_PYTHON3_USERS)
  set(objects)
  foreach(user IN LISTS users)
    list(APPEND objects $<TARGET_OBJECTS:${user}>)
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/cmake/python3_imports.py)
  add_custom_command(OUTPUT ${BORVANE_PYTHON3_IMPLIB} ${BORVANE_PYTHON3_DEF} ${BORVANE_PYTHON3_STAND_IN}
    COMMAND ${Python3_EXECUTABLE} ${script}
      --cxx ${CMAKE_CXX_COMPILER} --include ${BORVANE_PYTHON_INCLUDE}
      --limited-api ${BORVANE_LIMITED_API} --stable-list ${BORVANE_STABLE_ABI_LIST}
      --nm ${BORVANE_MINGW_NM} --dlltool ${BORVANE_MINGW_DLLTOOL}
      --def ${BORVANE_PYTHON3_DEF} --lib ${BORVANE_PYTHON3_IMPLIB} --stand-in ${BORVANE_PYTHON3_STAND_IN}
      ${objects} $<TARGET_FILE:pyglue> $<TARGET_FILE:camsteps>
    DEPENDS ${objects} pyglue camsteps ${script} ${BORVANE_PYTHON_INCLUDE}/pyconfig.h
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Import library for python3.dll from the stable-ABI symbols the modules use")
  add_custom_target(python3_import_library DEPENDS ${BORVANE_PYTHON3_IMPLIB})
  add_dependencies(python3_import_library ${users} pyglue camsteps)

  # The load check run under Wine (scripts/check_windows.py): loadcheck.exe
  # with the stand-in python3.dll beside it. Neither is part of the add-in.
  set(folder ${CMAKE_BINARY_DIR}/loadcheck)
  add_library(python3_stand_in SHARED ${BORVANE_PYTHON3_STAND_IN})
  set_target_properties(python3_stand_in PROPERTIES OUTPUT_NAME python3 PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${folder} ARCHIVE_OUTPUT_DIRECTORY ${folder})
  add_executable(loadcheck ${CMAKE_SOURCE_DIR}/cmake/windows/loadcheck.cpp)
  target_include_directories(loadcheck PRIVATE ${BORVANE_PYTHON_INCLUDE})
  target_compile_definitions(loadcheck PRIVATE Py_LIMITED_API=${BORVANE_LIMITED_API})
  target_link_options(loadcheck PRIVATE -municode)
  set_target_properties(loadcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  add_dependencies(python3_stand_in python3_import_library)  # its source, and every link's import library
  add_dependencies(loadcheck python3_import_library)
endfunction()
cmake_language(DEFER CALL borvane_python3_import_library)
