#!/usr/bin/env python3
"""Reads a canvas's PNG preview row and prints chosen pixels, with the standard library only.

Usage: read_preview_pixels.py DATABASE CANVAS_ID X,Y [X,Y ...]
Prints "width height", then "r g b a" for each point. Handles 8-bit RGBA non-interlaced PNGs,
which is what the preview is written as; anything else is an error.
"""
import sqlite3
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    pos, data, header = 8, b"", None
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit("unexpected PNG format %r" % (header,))
    raw = zlib.decompress(data)
    stride, rows, prior = width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = prior[i]
            corner = prior[i - 4] if i >= 4 else 0
            add = [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]
            line[i] = (line[i] + add) & 255
        rows.append(line)
        prior = line
    return width, height, rows


connection = sqlite3.connect(sys.argv[1])
blob = connection.execute("SELECT ImageData FROM CanvasPreview WHERE CanvasId = ?",
                          (int(sys.argv[2]),)).fetchone()[0]
width, height, rows = decode(bytes(blob))
print(width, height)
for point in sys.argv[3:]:
    x, y = (int(v) for v in point.split(","))
    print(*rows[y][x * 4:x * 4 + 4])
