#!/usr/bin/env bash
# Sets up, builds, and starts KR619 on its built-in demo data, in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/kr619 "$@"
