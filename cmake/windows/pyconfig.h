/* pyconfig.h for building the add-in's abi3 modules for Windows x64 with
 * MinGW-w64, against the build machine's platform-neutral CPython headers.
 *
 * The configure step copies those headers into the build tree without the
 * build machine's own pyconfig.h (which describes Linux: 64-bit long, POSIX)
 * and puts this file in its place. It sets only what the headers consult
 * under Py_LIMITED_API, with the values of CPython's Windows x64 build:
 * LLP64 (long is 32 bits), 16-bit wchar_t, Windows threads, and the API
 * imported from python3.dll (declspec(dllimport) through Py_ENABLE_SHARED
 * and HAVE_DECLSPEC_DLL, which is also what makes PyMODINIT_FUNC export
 * the module's init function). No debug or reference-tracing build. */
#ifndef Py_CONFIG_H
#define Py_CONFIG_H

#if !defined(_WIN64) || !defined(__MINGW32__)
#  error "this pyconfig.h is for MinGW-w64 builds for Windows x64 only"
#endif
#ifndef Py_LIMITED_API
#  error "the Windows build uses the stable ABI only (Py_LIMITED_API)"
#endif

#define MS_WIN32
#define MS_WIN64
#define MS_WINDOWS
#define NT_THREADS
#define WITH_THREAD

#define Py_ENABLE_SHARED 1
#define HAVE_DECLSPEC_DLL

#define WITH_DOC_STRINGS 1
#define HAVE_STDDEF_H 1
#define HAVE_WCHAR_H 1
#define HAVE_LONG_LONG 1

#define SIZEOF_SHORT 2
#define SIZEOF_INT 4
#define SIZEOF_LONG 4
#define SIZEOF_LONG_LONG 8
#define SIZEOF_FLOAT 4
#define SIZEOF_DOUBLE 8
#define SIZEOF_VOID_P 8
#define SIZEOF_SIZE_T 8
#define SIZEOF_TIME_T 8
#define SIZEOF_WCHAR_T 2

typedef long long Py_ssize_t;  /* __int64 */
#define HAVE_PY_SSIZE_T 1

#endif /* Py_CONFIG_H */
