#!/usr/bin/env bash
# The CUT NC programs the driver writes, read by LinuxCNC's G-code interpreter (rs274 from
# Debian 12's linuxcnc-uspace): every program must be accepted (exit 0). The two packages are
# fetched with apt-get download and unpacked with dpkg -x into a temporary folder, without
# installing anything. Without apt, dpkg or the network the check is skipped (exit 0).
#   rs274_check.sh DRIVER DATA_DIR
set -uo pipefail
driver=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skip() { echo "SKIP: $*"; exit 0; }
fail() { echo "FAIL: $*"; exit 1; }

command -v apt-get >/dev/null && command -v dpkg >/dev/null || skip "no apt-get or dpkg on this system"
(cd "$work" && timeout 120 apt-get download linuxcnc-uspace libboost-python1.74.0 >"$work/apt.log" 2>&1) || {
  tail -3 "$work/apt.log"; skip "the packages could not be downloaded (no network or no package source)"; }
mkdir -p "$work/root"
for deb in "$work"/*.deb; do dpkg -x "$deb" "$work/root" || skip "dpkg -x failed on $deb"; done
rs274="$work/root/usr/bin/rs274"
[ -x "$rs274" ] || skip "the package holds no rs274"
export LD_LIBRARY_PATH="$work/root/usr/lib:$work/root/usr/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
: >"$work/tool.tbl"
if "$rs274" -t "$work/tool.tbl" -g /dev/null 2>&1 | grep -q 'error while loading shared libraries'; then
  skip "rs274 lacks libraries of this system"
fi

fixture="$data/zu8/every_kind.zu8"
printf '%s\n' 'start 0 0' 'stage s0 5 0 10 10 20.0' 'nc G01X10.0Y0.0' 'nc X10.0Y10.0' 'nc3 G01X10.0Y0.0' \
  'stage s1 10 10 0 0 10.0' 'nc G01X0.0Y0.0' 'nc3 G01X0.0Y0.0' 'nc3 M00' >"$work/job.txt"
# The golden post, then: no first positioning without a point, 4 digits, and the cut-off
# program (.MIN, with its "2" program beside it).
posts=("golden:" "locate:0x7D18=1 0x7CC6=0" "digits4:0x7D1B=4" "divided:0x7D19=1 0x7D1D=3")
programs=()
for entry in "${posts[@]}"; do
  name=${entry%%:*}
  read -r -a flags <<<"${entry#*:}"
  bash "$here/../driver/make_cut_post.sh" "$work/$name.CP8" "${flags[@]}"
  out="$work/$name.nc"
  [ "$name" = divided ] && out="$work/$name.MIN"
  "$driver" nc cut "$fixture" "$work/$name.CP8" "$out" "$work/job.txt" CAM.NcEditorLoad=0 2>"$work/$name.err" || {
    cat "$work/$name.err"; fail "driver nc cut with the $name post failed"; }
  programs+=("$out")
done
programs+=("$work/divided2")
for p in "${programs[@]}"; do
  [ -s "$p" ] || fail "$(basename "$p") was not written"
  "$rs274" -t "$work/tool.tbl" -g "$p" >"$p.log" 2>&1 || { cat "$p.log"; fail "rs274 refused $(basename "$p")"; }
done
echo "rs274 accepted ${#programs[@]} CUT NC programs"
