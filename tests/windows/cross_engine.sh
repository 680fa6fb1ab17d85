#!/usr/bin/env bash
# Tables across the two builds: the same commands given to the Linux xbase
# and to xbase.exe (under Wine) write the same bytes; each build reads and
# checks the other's table; python-dbf reads the Windows build's table as
# both builds dump it (Debian's python3 with python3-dbf).
# Usage: cross_engine.sh LINUX_XBASE XBASE_EXE WINE [WINE ARGS...]
set -euo pipefail
linux=$1 exe=$2
shift 2
wine=("$@")
interop=$(cd "$(dirname "$0")/../xbase/interop" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kr619-cross-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows"

on_linux() { "$linux" "$@"; }
# Wine sees the Linux root as drive Z:.
on_windows() {
  local args=() a
  for a in "$@"; do args+=("${a/#\//Z:/}"); done
  "${wine[@]}" "$exe" "${args[@]}"
}

fail() {
  echo "cross-engine: FAILED: $*" >&2
  exit 1
}

# Every kind of change the tool makes: a memo, codepage text, numbers,
# dates, logicals, a deletion, a change that moves a key and its memo,
# tags made, rebuilt and removed.
write_table() {
  local tool=$1 t=$2
  $tool create "$t" NAME:C:20 QTY:N:8:2 BORN:D OK:L COUNT:I NOTE:M >/dev/null
  $tool append "$t" NAME=Iris QTY=12.5 BORN=20240611 OK=T COUNT=3 'NOTE=blue\nwith a line' >/dev/null
  $tool append "$t" 'NAME=Schöne Gärten' QTY=-0.25 BORN=19991231 OK=F COUNT=-7 NOTE=Ünïcödé >/dev/null
  $tool index "$t" name 'upper(name)' >/dev/null
  $tool index "$t" qty qty --descending >/dev/null
  for i in 1 2 3 4 5 6; do
    $tool append "$t" "NAME=plant $i" QTY=$((i * 7)) BORN=2020010$i OK=T COUNT=$i "NOTE=note $i" >/dev/null
  done
  $tool delete "$t" 4 >/dev/null
  $tool set "$t" 3 NAME=Aster 'NOTE=a longer note, so that it needs blocks of its own beyond the first' >/dev/null
  $tool index "$t" born born --for 'ok' >/dev/null
  $tool reindex "$t" >/dev/null
  $tool delete-tag "$t" born >/dev/null
}

lt=$work/linux/garden.dbf
wt=$work/windows/garden.dbf
write_table on_linux "$lt"
write_table on_windows "$wt"

for ext in dbf fpt cdx; do
  cmp -s "${lt%.dbf}.$ext" "${wt%.dbf}.$ext" || fail "the .$ext files differ"
done
echo "cross-engine: the Windows build wrote the same .dbf, .fpt and .cdx bytes as the Linux build"

# The Windows build's table, read by the Linux build and by python-dbf.
on_linux check "$wt" | grep -q '^ok: 2 tags sound$' || fail "Linux xbase check of the Windows table: $(on_linux check "$wt")"
on_linux dump "$wt" --deleted >"$work/linux-reads-windows.txt"
on_windows dump "$wt" --deleted >"$work/windows-reads-windows.txt"
/usr/bin/python3 -B "$interop/dump_pydbf.py" "$wt" >"$work/pydbf-reads-windows.txt"
cmp -s "$work/linux-reads-windows.txt" "$work/windows-reads-windows.txt" || fail "the builds dump the Windows table differently"
cmp -s "$work/pydbf-reads-windows.txt" "$work/linux-reads-windows.txt" ||
  fail "python-dbf reads the Windows table differently: $(diff "$work/pydbf-reads-windows.txt" "$work/linux-reads-windows.txt")"
rows=$(($(wc -l <"$work/linux-reads-windows.txt") - 1))
echo "cross-engine: the Windows build's table checks sound on Linux; Linux xbase and python-dbf read its $rows records as xbase.exe does"

# The Linux build's table, read and checked by the Windows build.
on_windows check "$lt" | grep -q '^ok: 2 tags sound' || fail "xbase.exe check of the Linux table: $(on_windows check "$lt")"
on_linux dump "$lt" --deleted --order name >"$work/linux-reads-linux.txt"
on_windows dump "$lt" --deleted --order name >"$work/windows-reads-linux.txt"
cmp -s "$work/linux-reads-linux.txt" "$work/windows-reads-linux.txt" || fail "xbase.exe reads the Linux table differently"
[ "$(on_windows seek "$lt" name ASTER)" = "$(on_linux seek "$lt" name ASTER)" ] || fail "the builds seek differently"
echo "cross-engine: xbase.exe checks the Linux build's table sound and reads it, in tag order and by seek, as Linux xbase does"
