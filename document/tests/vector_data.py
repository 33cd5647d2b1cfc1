#!/usr/bin/env python3
"""Reads the "VectorData" values of a document's "VectorObjectList" rows with struct alone.

  vector_data.py FILE dump      one line per object and per curve record, fields as stored
  vector_data.py FILE pad       appends 8 unknown bytes to every object's and every curve's
                                kind data, adjusting the sizes, as a later writer would
"""
import sqlite3
import struct
import sys


def records(value):
    """Yields (header fields, object bytes, curve byte strings) for every object record."""
    pos = 0
    while pos < len(value):
        header, odo, csize, cdo, count = struct.unpack_from(">5I", value, pos)
        common = value[pos + 8:pos + 72]
        kind = value[pos + odo:pos + header]
        curves = [value[pos + header + i * csize:pos + header + (i + 1) * csize] for i in range(count)]
        yield (header, odo, csize, cdo, count), common, kind, curves
        pos += header + count * csize


def dump(value):
    lines = []
    for (header, odo, csize, cdo, count), common, kind, curves in records(value):
        flags = struct.unpack_from(">I", common, 12)[0]
        bounds = struct.unpack_from(">4i", common, 16)
        colours = struct.unpack_from(">6I", common, 32)
        opacity = common[56:64].hex()
        lines.append("object header=%d data=%d curve=%d at=%d count=%d flags=%#x bounds=%s colours=%s "
                     "opacity=%s kind=%s" % (header, odo, csize, cdo, count, flags,
                                             ",".join(map(str, bounds)), ",".join(map(str, colours)),
                                             opacity, kind.hex()))
        for curve in curves:
            cflags = struct.unpack_from(">I", curve, 32)[0]
            floats = [curve[36 + 4 * i:40 + 4 * i].hex() for i in range(11)]
            seed, dabs = struct.unpack_from(">2i", curve, 80)
            lines.append("curve x=%s y=%s bounds=%s flags=%#x values=%s seed=%d dabs=%d kind=%s" % (
                curve[0:8].hex(), curve[8:16].hex(), ",".join(map(str, struct.unpack_from(">4i", curve, 16))),
                cflags, ",".join(floats), seed, dabs, curve[cdo:].hex()))
    return lines


def pad(value):
    out = bytearray()
    for (header, odo, csize, cdo, count), common, kind, curves in records(value):
        new_csize = csize + 8 if count else 0
        out += struct.pack(">5I", header + 8, odo, new_csize, cdo, count)
        out += common[12:]
        out += kind + b"\xA5" * 8
        for curve in curves:
            out += curve + b"\x5A" * 8
    return bytes(out)


def main():
    path, mode = sys.argv[1], sys.argv[2]
    db = sqlite3.connect(path)
    rows = db.execute("SELECT _QV_ID, MainId, VectorData FROM VectorObjectList ORDER BY MainId").fetchall()
    for qv_id, main_id, value in rows:
        value = bytes(value or b"")
        if mode == "dump":
            print("list %d bytes=%d" % (main_id, len(value)))
            for line in dump(value):
                print(line)
        elif mode == "pad":
            db.execute("UPDATE VectorObjectList SET VectorData = ? WHERE _QV_ID = ?", (pad(value), qv_id))
    db.commit()


if __name__ == "__main__":
    main()
