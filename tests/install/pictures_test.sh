#!/usr/bin/env bash
# The committed XPM pictures are what resources/tools/make_pictures.py makes: it writes them
# into the build folder, and each must equal its committed copy byte for byte.
# Usage: pictures_test.sh <resources folder> <output folder>
set -euo pipefail
resources=$1
out=$2
rm -rf "$out"
python3 "$resources/tools/make_pictures.py" "$out" >/dev/null
status=0
for picture in vilkotti.xpm vilkotti-64.xpm imlIcons.xpm vilkotti-fruit.xpm; do
  if cmp -s "$out/$picture" "$resources/$picture"; then
    echo "ok - resources/$picture is what make_pictures.py makes"
  else
    echo "FAIL: resources/$picture differs from what make_pictures.py makes" >&2
    status=1
  fi
done
exit "$status"
