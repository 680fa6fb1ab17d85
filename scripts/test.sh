#!/usr/bin/env bash
# Sets up, builds and runs every test; ends with CTest's summary. A short
# fuzzing run of every parser of outside bytes comes first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/fuzz.sh "${KR619_FUZZ_SECONDS:-10}"
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$jobs"
