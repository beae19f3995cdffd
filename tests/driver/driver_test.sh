#!/usr/bin/env bash
# The headless driver on the fixture drawing and on a damaged copy of it: exit statuses,
# the saved files and the messages on stderr.
set -uo pipefail
driver=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixture="$data/zu8/every_kind.zu8"
fail() { echo "FAIL: $*"; exit 1; }

# 1. Open and save again: a drawing of the same size, which opens and saves to the same bytes.
"$driver" open "$fixture" "$work/out.zu8" 2>"$work/open.err"; rc=$?
[ $rc -eq 0 ] || { cat "$work/open.err"; fail "open of the fixture exited $rc"; }
[ "$(stat -c %s "$work/out.zu8")" -eq "$(stat -c %s "$fixture")" ] || fail "open + save changed the drawing's size"
"$driver" open "$work/out.zu8" "$work/again.zu8" 2>/dev/null || fail "the saved drawing does not open"
cmp -s "$work/out.zu8" "$work/again.zu8" || fail "open + save of a saved drawing changed its bytes"

# 2. A damaged file (cut short): status 1, the reader's message on stderr, nothing saved.
head -c 700 "$fixture" >"$work/damaged.zu8"
"$driver" open "$work/damaged.zu8" "$work/damaged_out.zu8" 2>"$work/damaged.err"; rc=$?
[ $rc -eq 1 ] || { cat "$work/damaged.err"; fail "open of a damaged file exited $rc, not 1"; }
grep -q '^box \[' "$work/damaged.err" || { cat "$work/damaged.err"; fail "no message box text for the damaged file"; }
[ ! -e "$work/damaged_out.zu8" ] || fail "a drawing was saved from a damaged file"
echo "damaged file:"; sed 's/^/  /' "$work/damaged.err"

# 3. Settings given on the command line are taken; a malformed one is a usage error.
"$driver" open "$fixture" "$work/out2.zu8" ReadLayerOpen=0 CONFIG.Grid=5 2>"$work/set.err" || {
  cat "$work/set.err"; fail "open with settings failed"; }
"$driver" open "$fixture" "$work/out3.zu8" NoEquals 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "a malformed setting exited $rc, not 2"

# 4. Add to a new drawing and to the fixture itself: both save, the second holds more.
"$driver" add new "$fixture" "$work/added_new.zu8" 2>"$work/add1.err" || { cat "$work/add1.err"; fail "add to new failed"; }
"$driver" add "$fixture" "$fixture" "$work/added_twice.zu8" 2>"$work/add2.err" || { cat "$work/add2.err"; fail "add to the fixture failed"; }
[ "$(stat -c %s "$work/added_twice.zu8")" -gt "$(stat -c %s "$fixture")" ] || fail "adding a drawing to itself did not grow it"

# 5. Adding a damaged file: status 1 with the reader's message; the base is still saved whole.
"$driver" add "$fixture" "$work/damaged.zu8" "$work/added_damaged.zu8" 2>"$work/add3.err"; rc=$?
[ $rc -eq 1 ] || { cat "$work/add3.err"; fail "add of a damaged file exited $rc, not 1"; }
grep -q '^box \[' "$work/add3.err" || fail "no message box text for adding a damaged file"
cmp -s "$work/out.zu8" "$work/added_damaged.zu8" || fail "a failed add changed the base drawing"

# 6. A missing file and wrong arguments.
"$driver" open "$work/none.zu8" "$work/x.zu8" 2>"$work/none.err"; rc=$?
[ $rc -eq 1 ] || fail "open of a missing file exited $rc, not 1"
"$driver" add new 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "add without its files exited $rc, not 2"
"$driver" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "no subcommand exited $rc, not 2"
# 7. DXF: the fixture exported, the export read back into a panel store as JSON.
"$driver" export dxf "$fixture" "$work/out.dxf" 2>"$work/dxf.err" || { cat "$work/dxf.err"; fail "export dxf failed"; }
head -c 40 "$work/out.dxf" | tr -d '\r' | grep -q 'SECTION' || fail "the exported file is no DXF file"
"$driver" panel "$work/out.dxf" "$work/out.json" 2>"$work/panel.err" || { cat "$work/panel.err"; fail "panel failed"; }
grep -q '"error_text": ""' "$work/out.json" || fail "the panel JSON carries an error"
grep -q '"entities"' "$work/out.json" || fail "the panel JSON has no entities"
# 8. The older native files: the fixture exported as RA7 and DG4 and opened again.
for kind in ra7 dg4; do
  "$driver" export $kind "$fixture" "$work/out.$kind" 2>"$work/$kind.err" || { cat "$work/$kind.err"; fail "export $kind failed"; }
  "$driver" open "$work/out.$kind" "$work/back_$kind.zu8" 2>"$work/back_$kind.err" || {
    cat "$work/back_$kind.err"; fail "open of the $kind export failed"; }
done
# 9. A missing clipboard file pastes nothing and says so.
"$driver" paste "$work/none.dat" 10,20 "$work/pasted.zu8" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fail "paste of a missing clipboard file exited $rc, not 1"
# 10. JWW and SXF drawings read by their extension into a panel store and opened as drawings; a
# JWW file cut short says so and opens nothing.
for f in "$data/jww/plan.jww" "$data/sxf/plan.sfc"; do
  name=$(basename "$f")
  "$driver" panel "$f" "$work/$name.json" 2>"$work/$name.err" || { cat "$work/$name.err"; fail "panel of $name failed"; }
  grep -q '"error_text": ""' "$work/$name.json" || fail "the panel JSON of $name carries an error"
  grep -q '"kind": "circle"' "$work/$name.json" || fail "the panel JSON of $name lacks its circle"
  "$driver" open "$f" "$work/$name.zu8" 2>"$work/$name.open.err" || { cat "$work/$name.open.err"; fail "open of $name failed"; }
  "$driver" open "$work/$name.zu8" "$work/$name.again.zu8" 2>/dev/null || fail "the drawing saved from $name does not open"
done
head -c 3000 "$data/jww/plan.jww" >"$work/cut.jww"
"$driver" panel "$work/cut.jww" "$work/cut.json" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fail "panel of a JWW file cut short exited $rc, not 1"
grep -q '"entities": \[\]' "$work/cut.json" || fail "a JWW file cut short left entities"
"$driver" open "$work/cut.jww" "$work/cut.zu8" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fail "open of a JWW file cut short exited $rc, not 1"
# 11. An NC program opens into a new drawing: its feed move and arc come out as LINE and ARC.
printf '%%\nG90 G0 X0 Y0\nG1 X10. Y0 (feed)\nG2 X30. Y0 R10.\n%%\n' >"$work/path.nc"
"$driver" open "$work/path.nc" "$work/nc.zu8" 2>"$work/nc.err" || { cat "$work/nc.err"; fail "open of an NC program failed"; }
"$driver" export dxf "$work/nc.zu8" "$work/nc.dxf" 2>/dev/null || fail "the NC drawing does not export"
tr -d '\r' <"$work/nc.dxf" | grep -qx 'ARC' || fail "the NC drawing has no arc"
tr -d '\r' <"$work/nc.dxf" | grep -qx 'LINE' || fail "the NC drawing has no line"
"$driver" open "$work/none.nc" "$work/none.zu8" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fail "open of a missing NC program exited $rc, not 1"
# 12. Scripts: three lines written into the editor tab come out on stdout; a syntax error exits 1
# with its code, line and byte position on stderr; --json reports the run for tools.
printf "begin\n  Writeln('one');\n  Writeln(NcTag('X', 2));\n  Writeln(IntToStrF('%%5d', 42));\nend.\n" >"$work/three.pas"
"$driver" run-script "$work/three.pas" >"$work/three.out" 2>"$work/three.err" || { cat "$work/three.err"; fail "run-script of three lines failed"; }
printf 'one\nX2.0\n   42\n' | cmp -s - "$work/three.out" || { cat "$work/three.out"; fail "run-script printed other lines"; }
printf "begin\n  Writeln('a);\nend.\n" >"$work/syntax.pas"
"$driver" run-script "$work/syntax.pas" "$fixture" >"$work/syntax.out" 2>"$work/syntax.err"; rc=$?
[ $rc -eq 1 ] || fail "run-script of a syntax error exited $rc, not 1"
grep -q '^error 11 line 2 pos 17: ' "$work/syntax.err" || { cat "$work/syntax.err"; fail "no error line for the syntax error"; }
grep -qx 'beep' "$work/syntax.err" || fail "no beep for the syntax error"
"$driver" run-script "$work/syntax.pas" --json >"$work/syntax.json" 2>/dev/null
grep -q '"code": 11, .*"position": 17, .*"result": false, "newline": "crlf"' "$work/syntax.json" || { cat "$work/syntax.json"; fail "run-script --json reports otherwise"; }
# A drawing script's elements are in the drawing saved after the run.
printf "var i: Integer;\nbegin\n  i := Line(0, 0, 10, 0);\n  i := Circle(5, 5, 2);\nend.\n" >"$work/draw.pas"
"$driver" run-script "$work/draw.pas" --save "$work/draw.zu8" 2>"$work/draw.err" || { cat "$work/draw.err"; fail "run-script --save failed"; }
"$driver" export dxf "$work/draw.zu8" "$work/draw.dxf" 2>/dev/null || fail "the drawn drawing does not export"
tr -d '\r' <"$work/draw.dxf" | grep -qx 'LINE' || fail "the script's line is not in the saved drawing"
tr -d '\r' <"$work/draw.dxf" | grep -qx 'CIRCLE' || fail "the script's circle is not in the saved drawing"
"$driver" run-script 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "run-script without a script exited $rc, not 2"
echo "driver: open, add, settings, damaged and missing files, exports, panel, paste, JWW, SXF, NC programs and scripts as expected"
