#!/usr/bin/env bash
# Builds Borvane from scratch and runs every check: the test suite on the
# plain build, again under AddressSanitizer/UndefinedBehaviorSanitizer, again
# on Debian's debug interpreter with a reference-leak check, and a load of the
# one abi3 binary in every other CPython 3.11+ found on the machine; and a
# cross build of the add-in for Windows x64 whose binaries are checked for
# what they import and export and loaded under Wine beside a stand-in
# python3.dll (no Windows CPython is to be had here).
source "$(dirname "$0")/prepare.sh"
cd "$repo"
python=/usr/bin/python3

suite() {  # suite <build dir> <interpreter> [pytest args...]
  local dir=$1 interp=$2; shift 2
  BORVANE_BUILD="$dir" "$interp" -m pytest -q -p no:cacheprovider "$repo/tests" "$@"
}

echo "== plain build"
build build/release "$python"
suite build/release "$python"

echo "== Windows x64 cross build: the same stage, each .pyd on python3.dll only, loaded under Wine"
build build/windows "$python" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake"
"$python" "$repo/scripts/check_windows.py" build/release/Borvane build/windows/Borvane \
  --wine /usr/lib/wine/wine64 --loadcheck build/windows/loadcheck

# The sanitized suite and the debug interpreter's each run in one process
# for minutes: both builds are made first, then the two run side by side,
# each into its own log, shown in turn once both are done. The fault sweep
# and the generated parts, most of the suite's time, are shared between
# them: each makes half of the faulted runs and of the parts, so that every
# one meets one of the two instrumented builds (the plain suite makes them
# all).
build build/asan "$python" -DBORVANE_SANITIZE=ON
build build/debug /usr/bin/python3-dbg
asan_runtime=$(g++ -print-file-name=libasan.so)
ubsan_runtime=$(g++ -print-file-name=libubsan.so)
sanitized() {
  # The interpreter itself is not instrumented: its own allocations at exit
  # are not leaks of ours, so leak detection stays off here; the debug
  # interpreter's reference totals below cover leaks.
  LD_PRELOAD="$asan_runtime $ubsan_runtime" PYTHONMALLOC=malloc \
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    BORVANE_SWEEP_SHARD=0/2 suite build/asan "$python" --basetemp="$repo/build/asan-tmp"
}
debug() {
  BORVANE_SWEEP_SHARD=1/2 suite build/debug /usr/bin/python3-dbg --basetemp="$repo/build/debug-tmp" &&
    BORVANE_BUILD=build/debug /usr/bin/python3-dbg "$repo/tests/leakcheck.py"
}
sanitized >build/asan-suite.log 2>&1 & asan_pid=$!
debug >build/debug-suite.log 2>&1 & debug_pid=$!
asan_status=0; wait "$asan_pid" || asan_status=$?
debug_status=0; wait "$debug_pid" || debug_status=$?
echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cat build/asan-suite.log
echo "== debug interpreter: suite and reference leaks"
cat build/debug-suite.log
[ "$asan_status" -eq 0 ] || { echo "the sanitized suite failed ($asan_status)"; exit 1; }
[ "$debug_status" -eq 0 ] || { echo "the debug interpreter's suite or leak check failed ($debug_status)"; exit 1; }

echo "== the abi3 binary in other interpreters"
BORVANE_BUILD=build/release "$python" "$repo/tests/smoke_versions.py"
