#!/usr/bin/env python3
"""Reads a framework resource file without the program's reader and checks that it holds
the standard cursors (group 9) and pieces (group 0xC): each group's image is a PNG of the
sheet's size and every expected cursor or piece record is present."""
import struct
import sys

IMAGE, PIECE, CURSOR = 6, 7, 8


def table(data, offset):
    (count,) = struct.unpack_from(">I", data, offset)
    entries = {}
    for i in range(count):
        ident, where, size = struct.unpack_from(">IiI", data, offset + 4 + 12 * i)
        entries.setdefault(ident, (where, size))
    return entries


def items(data, group, kind):
    groups = table(data, table(data, 0)[1][0])
    kinds = table(data, groups[group][0])
    return table(data, kinds[kind][0]) if kind in kinds else {}


def png_size(data, where):
    tag, length = struct.unpack_from(">4sI", data, where)
    png = data[where + 8 : where + 8 + length]
    if tag != b"png_" or png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        sys.exit(f"image at {where} is not a PNG")
    return struct.unpack_from(">II", png, 16)


def main():
    data = open(sys.argv[1], "rb").read()
    checks = [
        (9, CURSOR, list(range(0x2, 0xA)) + list(range(0x10, 0x22)), (32 * 26, 32)),
        (0xC, PIECE, list(range(0x4, 0x10)), (144, 48)),
    ]
    records = 0
    for group, kind, expected, sheet in checks:
        found = items(data, group, kind)
        missing = [hex(i) for i in expected if i not in found]
        if missing:
            sys.exit(f"group {group:#x} lacks {missing}")
        size = png_size(data, items(data, group, IMAGE)[1][0])
        if size != sheet:
            sys.exit(f"group {group:#x}: sheet of {size}, not {sheet}")
        records += len(expected)
    print(f"{records} standard images present")


main()
