#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp) into build-fuzz/ and runs
# each for SECONDS (default 20), starting from seeds cut from the fixture
# tables. A target's own libFuzzer flags (limits, a dictionary) are in
# fuzz/TARGET.options. Exits non-zero when any target finds a crash; the
# input that crashed it is kept in build-fuzz/artifacts/TARGET/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
fixtures=$(cd ../shared/fixtures/xbase/foreign && pwd)
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKR619_FUZZ=ON -DKR619_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/kr619-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The fixtures are read-only; seeds are copies (cut short: libFuzzer works
# best on small inputs).
seed_from() {  # seed_from DIR PREFIX_BYTES FILE LIMIT
  local dir=$1 prefix=$2 file=$3 limit=$4
  local out="$dir/$(basename "$file")-$(printf '%s' "$prefix" | od -An -tx1 | tr -d ' \n')"
  { printf "$prefix"; head -c "$limit" "$file"; } >"$out"
}

make_seeds() {  # make_seeds TARGET DIR
  local target=$1 dir=$2 f
  case "$target" in
    dbf_header_fuzz)
      for f in "$fixtures"/*.dbf; do seed_from "$dir" '' "$f" 4096; done ;;
    dbf_record_fuzz)
      # First byte: the layout; the rest overlays its record.
      for f in "$fixtures"/types.dbf "$fixtures"/genstru.dbf "$fixtures"/artsourc.dbf; do
        local hl
        hl=$(od -An -tu2 -j8 -N2 "$f" | tr -d ' ')
        for sel in '\x00' '\x01' '\x02'; do
          { printf "$sel"; tail -c +"$((hl + 1))" "$f" | head -c 400; } >"$dir/$(basename "$f")-$sel"
        done
      done ;;
    fpt_memo_fuzz)
      # Byte 0: FPT (0) or DBT (1); bytes 1-4: the block; then the file.
      for f in "$fixtures"/*.fpt; do
        for block in '\x08\x00\x00\x00' '\x09\x00\x00\x00' '\x01\x00\x00\x00'; do
          seed_from "$dir" "\\x00$block" "$f" 8192
        done
      done
      printf '\x01\x01\x00\x00\x00' >"$dir/dbt"
      head -c 512 /dev/zero >>"$dir/dbt"
      printf 'dBase memo text\r\n\x1a\x1a' >>"$dir/dbt" ;;
    cdx_expr_fuzz)
      # Key expression, NUL, FOR clause: the fixtures' own and the shapes
      # that once had no bound.
      local i=0 e
      while IFS= read -r e; do
        printf '%b' "$e" >"$dir/expr-$i"
        i=$((i + 1))
      done <<'SEEDS'
UPPER(NAME)
STR(N,10)+DTOS(BORN)+PADR(UPPER(NAME),20)\0.NOT.DELETED()
IIF(OK,'Y','N')+LEFT(WIDE,30)\0N > 0 .AND. 'a' $ WIDE
STRTRAN(SPACE(16000000),' ',SPACE(16000000))
STR(AT(SPACE(8000000)+'x',SPACE(16000000)),10)
PADL(ALLTRIM(NAME),40,'*')+REPLICATE(LOWER(NAME),3)
CHRTRAN(NAME,'abc','xyz')+SUBSTR(NOTE,2000,20)\0AT('x',NOTE,1)>0
BINTOC(N*100)+DTOC(BORN,1)+TTOC(DTOT(BORN))
SEEDS
      ;;
    cdx_*)
      for f in "$fixtures"/*.cdx; do seed_from "$dir" '' "$f" 8192; done ;;
    hostinput_fuzz)
      # Settings lines and script lines, each parser given both.
      printf '# host\npufontsize = 12\nvantorcode = p\ndatefmt = german\r\nolangname = "Deutsch"\nscrWidth = 1e3\n' >"$dir/settings"
      printf 'puusercd = -1\njust words\n=\nKR619_PRINT_PDF = /tmp/x.pdf\n' >"$dir/settings-bad"
      printf 'type abrName ac d\nanswer Yes\nclick Text2\nselect GENSindx 2\ndoubleclick GENSindx\nkey DivDesc Return\nwait 20\n' >"$dir/script"
      printf 'clear abrName\nrightclick cmdClose\nwheel cmdClose\nselect divsindx 0\n' >"$dir/script-bad" ;;
    mountinfo_fuzz)
      # This machine's mounts, and one with every kind of drive and escape.
      head -c 8192 /proc/self/mountinfo >"$dir/here"
      printf '28 1 8:2 /@ / rw - btrfs /dev/sda2 rw\n30 28 8:17 / /home rw shared:2 - ext4 /dev/sdb1 rw\n33 28 8:33 / /media/a/MY\\040PHOTOS rw - vfat /dev/sdc1 rw\n35 28 0:40 / /mnt/nas rw - cifs //NAS/Photos rw\n36 28 0:41 / /mnt/x rw - nfs4 user@srv:/export/ rw\n' >"$dir/kinds" ;;
  esac
}

status=0
mkdir -p "$build/artifacts"
for bin in "$build"/bin/*_fuzz; do
  target=$(basename "$bin")
  corpus="$work/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts" "$work/tmp/$target"
  make_seeds "$target" "$corpus"
  log="$work/$target.log"
  echo "fuzz: $target for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  options=()
  if [ -f "fuzz/$target.options" ]; then read -r -a options <"fuzz/$target.options"; fi
  if TMPDIR="$work/tmp/$target" "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      "${options[@]}" -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units)' "$log" | head -1 | sed 's/^/fuzz:   /'
  else
    status=1
    echo "fuzz: $target FAILED; its report:"
    grep -E -A12 'ERROR:|runtime error|Test unit written|stored back|reads back' "$log" | head -60 | sed 's/^/    /'
  fi
done
if [ "$status" -eq 0 ]; then echo "fuzz: no crashes"; fi
exit "$status"
