#!/usr/bin/env bash
# Sets up, builds and runs every test: a short fuzzing run of every parser
# of outside bytes first, then the Linux build's tests (CTest's summary),
# then the Windows build of the engine under Wine (its CTest summary and
# the cross-engine checks, scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/fuzz.sh "${KR619_FUZZ_SECONDS:-10}"
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
linux=0
ctest --test-dir build --output-on-failure -j "$jobs" || linux=$?
windows=0
scripts/test-windows.sh || windows=$?
[ "$linux" -eq 0 ] || echo "test: the Linux build's tests failed" >&2
[ "$windows" -eq 0 ] || echo "test: the Windows build's tests failed" >&2
[ "$linux" -eq 0 ] && [ "$windows" -eq 0 ]
