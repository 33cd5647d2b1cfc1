#!/usr/bin/env python3
"""Reads a resource file without the program's reader and checks that every string id
given on the command line (hexadecimal) is present and decodes as UTF-8."""
import struct
import sys


def table(data, offset):
    (count,) = struct.unpack_from(">I", data, offset)
    entries = {}
    for i in range(count):
        ident, where, size = struct.unpack_from(">IiI", data, offset + 4 + 12 * i)
        entries.setdefault(ident, (where, size))
    return entries


def string(data, ident):
    groups = table(data, table(data, 0)[1][0])
    kinds = table(data, groups[ident >> 16][0])
    items = table(data, kinds[1][0])
    where = items[ident & 0xFFFF][0]
    (length,) = struct.unpack_from(">I", data, where)
    return data[where + 4 : where + 4 + length].decode("utf-8")


def main():
    data = open(sys.argv[1], "rb").read()
    for ident in sys.argv[2:]:
        text = string(data, int(ident, 16))
        if not text:
            sys.exit(f"{ident}: empty")
    print(f"{len(sys.argv) - 2} strings present")


main()
