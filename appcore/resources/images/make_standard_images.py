#!/usr/bin/env python3
"""Draws the framework's standard image sheets: the message-box icons and title-bar button
faces (standard-pieces.png) and the standard cursors (standard-cursors.png). The images are
committed; run this again only to change them."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Sheet:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1) * 2
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.fill(int(x), int(y), int(x) + width, int(y) + width, colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            crossings = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= y + 0.5 < by) or (by <= y + 0.5 < ay):
                    crossings.append(ax + (y + 0.5 - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.put(x, y, colour)

    def save(self, name):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
GLYPH = (96, 97, 99, 255)
ACCENT = (129, 192, 224, 255)


def message_icons(sheet):
    # Error: a red disc with a white cross.
    sheet.disc(16, 16, 14, (200, 40, 40, 255))
    sheet.line(10, 10, 21, 21, WHITE, 3)
    sheet.line(21, 10, 10, 21, WHITE, 3)
    # Warning: a yellow triangle with an exclamation mark.
    sheet.polygon([(48, 2), (62, 29), (34, 29)], (240, 190, 30, 255))
    sheet.fill(47, 10, 50, 21, BLACK)
    sheet.fill(47, 24, 50, 27, BLACK)
    # Question, large and small: a blue disc with a question mark.
    for ox, size in ((64, 32), (128, 16)):
        s = size / 32
        sheet.disc(ox + 16 * s, 16 * s, 14 * s, (40, 110, 200, 255))
        w = max(1, int(3 * s))
        for a in range(0, 200, 10):
            t = math.radians(200 - a)
            sheet.fill(int(ox + (16 + 5 * math.cos(t)) * s), int((12 - 5 * math.sin(t)) * s),
                       int(ox + (16 + 5 * math.cos(t)) * s) + w, int((12 - 5 * math.sin(t)) * s) + w,
                       WHITE)
        sheet.fill(int(ox + 15 * s), int(17 * s), int(ox + 15 * s) + w, int(21 * s), WHITE)
        sheet.fill(int(ox + 15 * s), int(23 * s), int(ox + 15 * s) + w, int(23 * s) + w, WHITE)
    # Information: a blue disc with an "i".
    sheet.disc(112, 16, 14, (40, 110, 200, 255))
    sheet.fill(110, 7, 114, 11, WHITE)
    sheet.fill(110, 13, 114, 25, WHITE)


def title_faces(sheet):
    # Seven 16 x 16 faces in the second row: close, close pressed, maximise, restore,
    # minimise, minimise pressed, and a blank spare face.
    y = 32
    faces = []
    for i in range(7):
        faces.append((16 * i, y))
    x, _ = faces[0]
    sheet.line(x + 4, y + 4, x + 11, y + 11, GLYPH, 2)
    sheet.line(x + 11, y + 4, x + 4, y + 11, GLYPH, 2)
    x, _ = faces[1]
    sheet.fill(x, y, x + 16, y + 16, ACCENT)
    sheet.line(x + 4, y + 4, x + 11, y + 11, GLYPH, 2)
    sheet.line(x + 11, y + 4, x + 4, y + 11, GLYPH, 2)
    x, _ = faces[2]
    sheet.fill(x + 3, y + 3, x + 13, y + 5, GLYPH)
    sheet.fill(x + 3, y + 3, x + 4, y + 13, GLYPH)
    sheet.fill(x + 12, y + 3, x + 13, y + 13, GLYPH)
    sheet.fill(x + 3, y + 12, x + 13, y + 13, GLYPH)
    x, _ = faces[3]
    sheet.fill(x + 6, y + 3, x + 13, y + 4, GLYPH)
    sheet.fill(x + 12, y + 3, x + 13, y + 10, GLYPH)
    sheet.fill(x + 3, y + 6, x + 10, y + 8, GLYPH)
    sheet.fill(x + 3, y + 6, x + 4, y + 13, GLYPH)
    sheet.fill(x + 9, y + 6, x + 10, y + 13, GLYPH)
    sheet.fill(x + 3, y + 12, x + 10, y + 13, GLYPH)
    x, _ = faces[4]
    sheet.fill(x + 3, y + 11, x + 13, y + 13, GLYPH)
    x, _ = faces[5]
    sheet.fill(x, y, x + 16, y + 16, ACCENT)
    sheet.fill(x + 3, y + 11, x + 13, y + 13, GLYPH)


def arrow(sheet, ox, oy):
    sheet.polygon([(ox + 1, oy + 1), (ox + 1, oy + 18), (ox + 6, oy + 14), (ox + 12, oy + 13)], BLACK)
    sheet.polygon([(ox + 2, oy + 4), (ox + 2, oy + 15), (ox + 6, oy + 12), (ox + 9, oy + 12)], WHITE)


def cursors(sheet):
    # One 32 x 32 cell per cursor, in the order of their resource ids. Cursors the system
    # draws itself still get a face here, for platforms without one.
    cells = {}
    order = list(range(2, 10)) + list(range(0x10, 0x22))
    for i, item in enumerate(order):
        cells[item] = 32 * i
    for item, x in cells.items():
        arrow(sheet, x, 0)
        # A badge per cursor in the lower right, one bit pattern each, so no two match.
        for bit in range(6):
            if (item >> bit) & 1:
                sheet.fill(x + 14 + 3 * bit, 26, x + 16 + 3 * bit, 30, (40, 110, 200, 255))
    return order


def main():
    pieces = Sheet(144, 48)
    message_icons(pieces)
    title_faces(pieces)
    pieces.save("standard-pieces.png")
    sheet = Sheet(32 * 26, 32)
    cursors(sheet)
    sheet.save("standard-cursors.png")


if __name__ == "__main__":
    main()
