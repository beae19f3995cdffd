#!/usr/bin/env bash
# Writes the CUT post of the golden NC program: block A "G90;F100;G01" and "(CUT START)",
# block G "M02;", "%" lines, comment lines, sequence numbers, G92 and the decimal point on,
# 3 digits. Usage: make_cut_post.sh OUT.CP8 [OFFSET=BYTE ...] (extra flag bytes, hexadecimal
# offsets).
set -euo pipefail
out=$1
shift
poke_text() { printf '%s' "$2" | dd of="$out" bs=1 seek=$(($1)) conv=notrunc status=none; }
poke_byte() { printf "\\x$(printf %02x "$2")" | dd of="$out" bs=1 seek=$(($1)) conv=notrunc status=none; }
: >"$out"
truncate -s 32032 "$out"
poke_text 0 'QVCUT POST V8.0'
poke_text 0x029A 'G90;F100;G01'
poke_text $((0x029A + 65)) '(CUT START)'
poke_text 0x4EC6 'M02;'
for flag in 0x7D1F 0x7CBD 0x7CC4 0x7CC5 0x7CC6; do poke_byte $flag 1; done
poke_byte 0x7D1B 3
for extra in "$@"; do poke_byte "${extra%%=*}" "${extra#*=}"; done
