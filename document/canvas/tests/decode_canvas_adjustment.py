"""Decodes the colour adjustment blobs of one "Canvas" row with the standard library only.

Usage: decode_canvas_adjustment.py <document> <canvas index>
Prints one line per blob: its byte count, then for the tone curves the distinct curves as
"count (in, out) (in, out) zeros" and for the levels the distinct entries as five words.
"""
import sqlite3
import struct
import sys


def curves(blob):
    words = struct.unpack(">2080H", blob)
    found = set()
    for i in range(32):
        curve = words[i * 65:(i + 1) * 65]
        count = curve[0]
        points = [(curve[1 + 2 * p], curve[2 + 2 * p]) for p in range(32)]
        zeros = all(point == (0, 0) for point in points[count:])
        found.add("%d %s %s zeros=%s" % (count, points[0], points[1], zeros))
    return sorted(found)


def levels(blob):
    words = struct.unpack(">160H", blob)
    return sorted({str(words[i * 5:(i + 1) * 5]) for i in range(32)})


def main():
    connection = sqlite3.connect(sys.argv[1])
    tone, level = connection.execute(
        "SELECT CanvasColorAdjustmentToneCurve, CanvasColorAdjustmentLevel FROM Canvas WHERE MainId = ?",
        (int(sys.argv[2]),)).fetchone()
    print("tone", len(tone), "|".join(curves(tone)))
    print("level", len(level), "|".join(levels(level)))


main()
