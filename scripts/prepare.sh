# Sourced by the two entry commands: installs the Debian packages the build
# and the checks need (only when one is missing) and offers build().
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

need=()
# The MinGW-w64 compiler cross-builds the Windows modules; python3.11-doc has
# the stable-ABI list their imports are checked against.
for pkg in cmake g++ python3-dev python3-pytest python3-dbg g++-mingw-w64-x86-64-posix python3.11-doc; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
# Wine loads the Windows modules for the load check; 64-bit only, without
# the 32-bit half its recommendations would bring.
bare=()
dpkg -s wine64 >/dev/null 2>&1 || bare+=(wine64)
if [ ${#need[@]} -gt 0 ] || [ ${#bare[@]} -gt 0 ]; then
  echo "== installing ${need[*]} ${bare[*]}"
  apt-get update -qq
  [ ${#need[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  [ ${#bare[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${bare[@]}" >/dev/null
fi

mkdir -p "$repo/build"
build() {  # build <dir> <interpreter> [cmake options...]: a build from scratch
  local dir=$1 interp=$2; shift 2
  rm -rf "$dir"
  cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE="$interp" "$@" >"$dir.log" 2>&1 \
    || { cat "$dir.log"; exit 1; }
  cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
}
