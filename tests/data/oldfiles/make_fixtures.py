#!/usr/bin/env python3
# Writes the old symbol and title-frame files of the conversion tests and, laid out by hand
# from the record tables, the files their conversion must give.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def d5(*v):
    return struct.pack('<5d', *v)


def write(name, data):
    with open(os.path.join(here, name), 'wb') as f:
        f.write(data)


# Old symbols: 12-byte header, 42-byte records.
old = b'DOZUDORI V1\x00'
old += bytes([0x11, 0x30]) + d5(1, 2, 3, 4, 99)       # line, type 1, width code 3
old += bytes([0x51, 0x00]) + d5(5, 6, 7, 8, 9)        # line, type 5 counts as 0
old += bytes([0x24, 0x00]) + d5(0, 0, 0, 0, 0)        # kind 4: dropped
old += bytes([0x02, 0xDF]) + d5(10, 20, 5, 0, 0)      # circle, width code 1 among other bits
old += bytes([0x43, 0x20]) + d5(1, 1, 2, 30, 60)      # arc, type 4, width code 2
old += b'tail bytes'                                   # a short tail is ignored
write('symbols.qvs', old)


def sym(kind, pen, lt, width, values):
    return bytes([kind, pen, lt, width]) + struct.pack('<hBB', 0, 0, 0) + values


new = b'DOZUDORI V7\x00'
new += sym(1, 5, 1, 3, d5(1, 2, 3, 4, 0))
new += sym(1, 5, 0, 1, d5(5, 6, 7, 8, 0))
new += sym(2, 5, 0, 2, d5(10, 20, 5, 0, 0))
new += sym(3, 5, 4, 3, d5(1, 1, 2, 30, 60))
write('symbols_pen5.QS7', new)


# Old title frames: 11-byte header, 48-byte records, texts after their records.
def rec7(kind, col, lt, w, n, slant, values):
    return bytes([kind, col, lt, w]) + struct.pack('<hBB', n, slant, 0xEE) + values


old = b'QVTITLE V7\x00'
old += rec7(0, 3, 1, 2, 0, 0, d5(1, 2, 77, 88, 99))          # point
old += rec7(32, 1, 0, 1, 0, 1, d5(9, 9, 9, 9, 9))            # empty text: dropped, no bytes
old += rec7(1, 4, 2, 1, 0, 0, d5(1, 2, 3, 4, 5))             # line
old += rec7(32, 2, 0, 1, 3, 1, d5(10, 11, 12, 13, 14)) + b'ABC\x00'
old += rec7(7, 0, 0, 0, 0, 0, d5(0, 0, 0, 0, 0))             # kind 7: dropped
old += rec7(2, 5, 0, 3, 0, 0, d5(50, 60, 7, 8, 9))           # circle
old += rec7(3, 6, 1, 1, 0, 0, d5(1, 2, 3, 45, 90))           # arc
old += b'tail!'
write('frame.wk7', old)


def rec8(kind, col, lt, w, n, slant, values):
    return bytes([kind, col, lt, w]) + struct.pack('<hhBB', n, 0, slant, 0) + bytes(6) + values


new = b'QVTITLE V8\x00'
new += rec8(0, 3, 1, 2, 0, 0, d5(1, 2, 0, 0, 0))
new += rec8(1, 4, 2, 1, 0, 0, d5(1, 2, 3, 4, 0))
new += rec8(32, 2, 0, 1, 3, 1, d5(10, 11, 12, 13, 14)) + b'ABC\x00'
new += rec8(2, 5, 0, 3, 0, 0, d5(50, 60, 7, 0, 0))
new += rec8(3, 6, 1, 1, 0, 0, d5(1, 2, 3, 45, 90))
write('frame.WK8', new)
