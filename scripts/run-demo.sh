#!/usr/bin/env bash
# Sets up, builds, and shows the program on its built-in demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
demo="${XDG_DATA_HOME:-$HOME/.local/share}/kr619-demo"
mkdir -p "$demo"
xb=build/bin/xbase
if [ ! -f "$demo/gendata.dbf" ]; then
  "$xb" create "$demo/gendata.dbf" GENUSCD:N:10 GENUS:C:30 HYBRIDG:C:2 NOTES:M
  "$xb" append "$demo/gendata.dbf" GENUSCD=10 GENUS=Clematis "NOTES=Climbers for every aspect.\r\nSee https://example.org/clematis"
  "$xb" append "$demo/gendata.dbf" GENUSCD=20 GENUS=Rosa "NOTES=Shrub, climbing and rambler roses."
  "$xb" append "$demo/gendata.dbf" GENUSCD=30 GENUS=Crocosmia HYBRIDG=x "NOTES=Montbretia."
  "$xb" index "$demo/gendata.dbf" GENUS "UPPER(genus)"
  "$xb" index "$demo/gendata.dbf" GENUSCD "genuscd"
fi
"$xb" info "$demo/gendata.dbf"
"$xb" tags "$demo/gendata.dbf"
"$xb" dump "$demo/gendata.dbf" --order GENUS
