# Sourced by the install tests, with the build folder as $1. Sets `build` and
# a scratch folder `work` (removed at exit) with a HOME and runtime folder of
# its own, so that the programs touch nothing of the user's.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kr619-$(basename "$0" .sh).XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" && mkdir "$HOME"

# demo_from_elsewhere BIN: BIN/kr619, started in a folder unrelated to the
# build and the installation ($work/elsewhere), makes the demo in $work/demo.
demo_from_elsewhere() {
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && "$1/kr619" --make-demo "$work/demo" >/dev/null) || fail "$1/kr619 --make-demo failed"
  [ -f "$work/demo/data/genstru.dbf" ] && [ -f "$work/demo/program/proglog.dbf" ] || fail "$1/kr619 made no demo"
}
