#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from
# an unrelated folder, as a user would after `"${CMAKE:-cmake}" --install`.
# Usage: install_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"

prefix=$work/prefix
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" --strip >/dev/null
echo "installed into $prefix:"
(cd "$prefix" && find . -type f | sort | sed 's/^/  /')

# Started from elsewhere, the installed program makes the demo and shows its
# first screen on it.
demo_from_elsewhere "$prefix/bin"
cd "$work/elsewhere"
"$prefix/bin/kr619" --data "$work/demo/data" --program "$work/demo/program" --startup-probe first ||
  fail "the installed kr619 did not start on the demo"
"$prefix/bin/xbase" info "$work/demo/data/genstru.dbf" | grep -q . || fail "the installed xbase read nothing"

# Nothing installed points back into the build or source tree.
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for f in "$prefix"/bin/*; do
  ! grep -q -a -F -e "$build" -e "$src" "$f" || fail "$f names the build or source folder"
done

# The manual pages are clean roff and carry every option --help lists.
for tool in kr619 xbase; do
  page=$prefix/share/man/man1/$tool.1
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff on $page: $warnings"
  text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
  for option in $("$prefix/bin/$tool" --help | grep -o -E -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -F -e "$option" <<<"$text" || fail "$tool.1 lacks $option"
  done
done

# Desktop entry, metadata and icons fit together as installed.
appstreamcli validate-tree --no-net "$prefix" >/dev/null || {
  appstreamcli validate-tree --no-net --explain "$prefix"
  fail "appstreamcli validate-tree"
}
echo "install: the installed kr619 and xbase work from $work/elsewhere"
