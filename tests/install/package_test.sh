#!/usr/bin/env bash
# Builds the Debian package from the build folder (cpack -G DEB), lists what
# it holds, checks its contents and dependencies, and runs the packaged
# program from its unpacked tree.
# Usage: package_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"

(cd "$build" && "${CPACK:-cpack}" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, got ${debs[*]}"
deb=${debs[0]}
echo "package $(basename "$deb"):"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | tee "$work/contents"

wanted=(./usr/bin/kr619 ./usr/bin/xbase ./usr/share/applications/kr619.desktop
        ./usr/share/icons/hicolor/scalable/apps/kr619.svg
        ./usr/share/man/man1/kr619.1 ./usr/share/man/man1/xbase.1)
for size in 16 24 32 48 64 128 256; do wanted+=("./usr/share/icons/hicolor/${size}x$size/apps/kr619.png"); done
for f in "${wanted[@]}"; do
  grep -q -E " $f\$" "$work/contents" || fail "the package lacks $f"
done
grep -q -E ' \./usr/share/metainfo/[^ ]+\.metainfo\.xml$' "$work/contents" || fail "the package lacks its metainfo"

depends=$(dpkg-deb --field "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *([^ ]+).*/\1/')
for d in libqt6widgets6 libqt6printsupport6 libqt6gui6 libc6 fonts-dejavu-core libqt6webenginewidgets6 libqt6webenginecore6-bin; do
  grep -q -x -F "$d" <<<"$names" || fail "Depends lacks $d: $depends"
done

dpkg-deb --extract "$deb" "$work/root"
demo_from_elsewhere "$work/root/usr/bin"
echo "package: holds the programs, desktop entry, icons and manual pages; the packaged kr619 runs"
