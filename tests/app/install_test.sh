#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks what a desktop needs of it:
# the program, its language files, a valid desktop entry, its icon and the *.zu8 type.
set -euo pipefail
build=$1
cmake=${2:-cmake}
src=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
fail() { echo "FAIL: $*"; find "$prefix" -type f | sed "s|$prefix/|  |"; exit 1; }
[ -x "$prefix/bin/pelvoro9" ] || fail "no program in bin/"
[ -s "$prefix/share/pelvoro9/Lang/Japanese.ms9" ] || fail "no Japanese language file"
if [ -n "$(ls "$src/data/SYMBOL" 2>/dev/null)" ]; then
  [ -n "$(ls "$prefix/share/pelvoro9/SYMBOL" 2>/dev/null)" ] || fail "no shipped symbols"
fi
desktop="$prefix/share/applications/pelvoro9.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -q '^Icon=pelvoro9$' "$desktop" || fail "the desktop entry names another icon"
grep -q '^MimeType=application/x-pelvoro-zu8;$' "$desktop" || fail "the desktop entry does not open drawings"
icon="$prefix/share/icons/hicolor/256x256/apps/pelvoro9.png"
[ -s "$icon" ] || fail "no icon"
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the icon is not a PNG"
mime="$prefix/share/mime/packages/pelvoro9-zu8.xml"
[ -f "$mime" ] || fail "no shared-mime-info type"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database rejects the type"
grep -q 'application/x-pelvoro-zu8:\*\.zu8' "$prefix/share/mime/globs" || fail "*.zu8 is not bound to the type"
# Nothing of the tests is installed.
[ ! -e "$prefix/bin/driver" ] || fail "the test driver was installed"
echo "installed into a temporary prefix: $(find "$prefix" -type f | wc -l) files; desktop entry valid"
