#!/usr/bin/env bash
# The font configuration read on a thread of its own from the start gives the same first frame
# as the read the toolkit does at its first use of a font: the real program is started on one
# virtual display with each (and once with a start notice, which leaves the read to the toolkit
# too), each saving its first frame, and the frames must be the same byte for byte.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
cat >"$work/run.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; work=$2
# A UTF-8 locale, in which the early read is made.
export LANG=C.UTF-8
unset LC_ALL
export PELVORO9_HOME="$work/home" PELVORO9_FIRST_PAINT_EXIT=1 QT_QPA_PLATFORM=xcb
# The first start fills the program folder, as a user's first start does once.
timeout 120 "$bin" >/dev/null
for round in 1 2; do
  PELVORO9_FIRST_PAINT_SHOT="$work/early$round.png" timeout 120 "$bin" >/dev/null
  PELVORO9_FONT_CONFIG_ON_FIRST_USE=1 PELVORO9_FIRST_PAINT_SHOT="$work/toolkit$round.png" timeout 120 "$bin" >/dev/null
  DESKTOP_STARTUP_ID="first_frame_font_read_$round" PELVORO9_FIRST_PAINT_SHOT="$work/notice$round.png" \
    timeout 120 "$bin" >/dev/null
done
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1440x900x24" "$work/run.sh" "$bin" "$work"
for f in early1 early2 toolkit1 toolkit2 notice1 notice2; do
  [ -s "$work/$f.png" ] || { echo "no first frame for $f"; exit 1; }
done
size=$(stat -c %s "$work/early1.png")
[ "$size" -gt 10000 ] || { echo "the first frame is nearly empty ($size bytes)"; exit 1; }
for f in early2 toolkit1 toolkit2 notice1 notice2; do
  cmp -s "$work/early1.png" "$work/$f.png" || { echo "the first frame of $f differs from the early read's"; exit 1; }
done
echo "first frames the same with the font configuration read early and at first use"
