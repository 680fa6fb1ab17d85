#!/usr/bin/env bash
# The Windows build of the engine, the xbase tool and the engine's tests,
# cross-built with MinGW-w64 into build-windows/ and run under Wine; then
# the tables each build writes are read by the other and by python-dbf.
# Needs the packages of scripts/setup.sh and, for the cross-engine checks,
# the Linux build in build/ (scripts/setup.sh makes it).
# Usage: scripts/test-windows.sh [CTEST ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

wine=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
[ -x "$wine" ] || { echo "test-windows: Debian's wine64 is not installed (scripts/setup.sh)" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR619_ENGINE_ONLY=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-windows -j "$jobs"

# One Wine server for the whole run, started before the tests: programs
# that start together while none is up can hang.
export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all
wineserver=$(dirname "$wine")/wineserver
"$wineserver" -p 2>/dev/null || true  # one already up serves as well
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Booted every time, also in a prefix made before: the first program of a
# fresh server starts Wine's services, which would inherit its output and
# keep ctest waiting on the pipe for a test list.
"$wine" wineboot --init >/dev/null 2>&1
# A test that fails is run once more: now and then Wine ends a test program
# at its start, before it prints anything (seen as a failure in 0.00 s with
# no output, its next run passing). A real failure fails twice.
ctest --test-dir build-windows --output-on-failure -j "$jobs" --repeat until-pass:2 "$@"

if [ -x build/bin/xbase ]; then
  tests/windows/cross_engine.sh "$PWD/build/bin/xbase" "$PWD/build-windows/bin/xbase.exe" "$wine"
else
  echo "test-windows: no Linux build in build/: the cross-engine checks are left out" >&2
fi
