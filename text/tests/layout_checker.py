#!/usr/bin/env python3
"""Checks a dump of laid-out text against the layout rules computed here from FreeType.

The dump (JSON) holds the text, its font family and size, the scale and the writing
direction, the text rectangle and for every character its cell, measured size, offsets and
glyph coverage. This checker finds the font with fc-match, measures each character with
FreeType under the same load flags, applies the integer rules of the line layout (truncation,
running fractions, baseline on the largest descent; vertically trunc(w / Q + 1), centring and
the first column at the right) and compares. Horizontally every glyph's coverage must equal
the 4 x 4 reduction of a monochrome render at the origin computed here.

Exit status 0 when everything matches; otherwise the differences are printed and it is 1.
"""
import json
import math
import subprocess
import sys

import freetype

# Characters set with the vertical font in vertical writing (the others stand upright).
VERTICAL_FORMS = (" \u3000ー‥…～―─━＝－、。，．・=-+()/（）「」＜＞〔〕《》［］『』【】≪≫｛｝"
                  "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ〜")
# Punctuation whose cell is fitted to its ink, with the option bit enabling it.
PUNCTUATION = dict(zip("、。，．’”）」》｝』】（「《｛『【‘“〝〟・：；",
                       [0x1, 0x2, 0x4, 0x8, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000,
                        0x4000, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x80, 0x100, 0x8000,
                        0x8000, 0x10, 0x20, 0x40]))


def round26(value):
    return (value + 32) >> 6


def ceil26(value):
    return (value + 63) >> 6


def trunc(value):
    return int(math.trunc(value))


class Font:
    def __init__(self, family, em):
        path = subprocess.run(["fc-match", "--format=%{file}", family], check=True,
                              capture_output=True, text=True).stdout
        self.face = freetype.Face(path)
        self.face.select_charmap(freetype.FT_ENCODING_UNICODE)
        self.face.set_pixel_sizes(0, em)
        self.ascent = ceil26(self.face.size.ascender)
        self.descent = ceil26(-self.face.size.descender)

    def load(self, char, flags=freetype.FT_LOAD_DEFAULT):
        self.face.load_glyph(self.face.get_char_index(ord(char)), flags)
        return self.face.glyph

    def advance(self, char):
        return round26(self.load(char).advance.x)

    def ink(self, char):
        m = self.load(char).metrics
        left = round26(m.horiBearingX)
        top = -round26(m.horiBearingY)
        return left, top, left + round26(m.width), top + round26(m.height)

    def abc(self, char):
        glyph = self.load(char)
        a = round26(glyph.metrics.horiBearingX)
        b = round26(glyph.metrics.width)
        return a, b, round26(glyph.advance.x) - a - b

    def render_mono(self, char, origin, width, height):
        """One-bit render of the character, its cell's top-left at origin."""
        glyph = self.load(char, freetype.FT_LOAD_DEFAULT | freetype.FT_LOAD_TARGET_MONO)
        glyph.render(freetype.FT_RENDER_MODE_MONO)
        bitmap = glyph.bitmap
        pen_x, pen_y = origin[0], origin[1] + self.ascent
        bits = [[0] * width for _ in range(height)]
        for y in range(bitmap.rows):
            for x in range(bitmap.width):
                if bitmap.buffer[y * bitmap.pitch + (x >> 3)] & (0x80 >> (x & 7)):
                    mx, my = pen_x + glyph.bitmap_left + x, pen_y - glyph.bitmap_top + y
                    if 0 <= mx < width and 0 <= my < height:
                        bits[my][mx] = 1
        return bits


def reduce4(bits, width, height):
    out_w, out_h = max(width // 4, 1), max(height // 4, 1)
    pixels = []
    for y in range(out_h):
        for x in range(out_w):
            count = sum(bits[sy][sx] for sy in range(4 * y, min(4 * y + 4, height))
                        for sx in range(4 * x, min(4 * x + 4, width)))
            pixels.append(count * 255 // 16)
    return out_w, out_h, pixels


def measure(font, char, scale, vertical, mask):
    """Size, offsets and overhangs of one upright character in layout units."""
    w, h = font.advance(char), font.ascent + font.descent
    left, _, right, bottom = font.ink(char)
    extent = right - 2 * left if left < 0 else right
    over_x = (extent if w < extent else 0) // scale
    over_y = max(bottom, 0) // scale
    exact_w, exact_h = w / scale, h / scale
    size = [max(1, trunc(exact_w + 1 if vertical else exact_w)), max(1, trunc(exact_h))]
    offset_x = 0
    flag = PUNCTUATION.get(char, 0)
    if flag & mask:
        a, b, c = font.abc(char)
        fitted = b + 2 + (a // 3 if a > 0 else 0) + (c // 3 if c > 0 else 0)
        new_w = math.ceil(fitted / scale)
        offset_x += trunc(-2.0 * a / 3.0 / scale)
        if new_w < size[0]:
            over_x = max(over_x, size[0] - new_w)
        if new_w != size[0]:
            size[0] = new_w
            exact_w, exact_h = size[0], size[1]
    return size, exact_w, exact_h, [offset_x, 0], [over_x, over_y]


def check(dump):
    errors = []
    scale = dump["scale"]
    font = Font(dump["family"], trunc(dump["size"] * scale))
    vertical = dump["vertical"] != 0
    words = dump["words"]
    chars = [chr(word["char"]) for word in words]

    def expect(name, index, actual, wanted):
        if list(actual) != list(wanted):
            errors.append(f"{name} of word {index} ({chars[index]}): engine {actual}, checker {wanted}")

    fraction = 0.0
    advance = 0
    cells, gaps = [], []
    for i, char in enumerate(chars):
        if vertical and char in VERTICAL_FORMS:
            # Set with the vertical font: only its width is known here.
            cells.append(None)
            gaps.append(None)
            continue
        size, exact_w, exact_h, offset, over = measure(font, char, scale, vertical, dump["mask"])
        if vertical:
            gap = [exact_w - size[0], fraction]
            fraction += exact_h - size[1]
            if fraction >= 1.0:
                size[1] += 1
                fraction -= 1.0
        else:
            gap = [fraction, exact_h - size[1]]
            fraction += exact_w - size[0]
            if fraction >= 1.0:
                size[0] += 1
                fraction -= 1.0
        expect("size", i, words[i]["size"], size)
        expect("glyph offset", i, words[i]["glyphOffset"], offset)
        expect("overhang", i, words[i]["overhang"], over)
        cells.append((advance, size))
        gaps.append(gap)
        advance += size[1] if vertical else size[0]

    if vertical:
        # One column: as thick as its widest cell and the vertical font's line.
        column = max([trunc((font.ascent + font.descent) / scale)] +
                     [c[1][0] for c in cells if c] +
                     [max(1, trunc((font.ascent + font.descent) / scale + 1))
                      for c in chars if c in VERTICAL_FORMS])
        for i, cell in enumerate(cells):
            if cell is None:
                continue
            top, size = cell
            left = column // 2 - trunc(size[0] * 0.5)
            mirrored = column - (left + size[0])
            expect("cell", i, words[i]["cell"], [mirrored, top, mirrored + size[0], top + size[1]])
            margin_left, margin_right = mirrored, column - (mirrored + size[0])
            if margin_left != margin_right:
                gaps[i][0] += (margin_right - margin_left) / 2.0
            if any(abs(a - b) > 1e-9 for a, b in zip(words[i]["subPixel"], gaps[i])):
                errors.append(f"draw gap of word {i}: engine {words[i]['subPixel']}, checker {gaps[i]}")
        if dump["textRect"][2] != column:
            errors.append(f"text width: engine {dump['textRect'][2]}, checker {column}")
        return errors

    line_height = max(cell[1][1] for cell in cells)
    expect("text rectangle", 0, dump["textRect"], [0, 0, advance, line_height])
    for i, (left, size) in enumerate(cells):
        # One font: every descent is the line's largest, so every cell stands on the bottom.
        expect("cell", i, words[i]["cell"], [left, line_height - size[1], left + size[0], line_height])
        if any(abs(a - b) > 1e-9 for a, b in zip(words[i]["subPixel"], gaps[i])):
            errors.append(f"draw gap of word {i}: engine {words[i]['subPixel']}, checker {gaps[i]}")
        # The glyph at its offsets, moved by the overhang before the cell and the draw gap.
        a, _, _ = font.abc(chars[i])
        offset_left = math.ceil(-a / scale) if a < 0 else 0
        shift_x = offset_left * scale
        shift_y = 0
        if 0.0 < gaps[i][0] < 1.0:
            shift_x += trunc(gaps[i][0] * scale)
        if 0.0 < gaps[i][1] < 2.0:
            shift_y -= trunc(gaps[i][1] * scale)
        word = words[i]
        expect("bitmap offset", i, word["bitmapOffset"], [offset_left, 0])
        width = (size[0] + word["overhang"][0]) * scale
        height = (size[1] + word["overhang"][1]) * scale
        origin = (word["glyphOffset"][0] * scale + shift_x, word["glyphOffset"][1] * scale + shift_y)
        out_w, out_h, pixels = reduce4(font.render_mono(chars[i], origin, width, height), width, height)
        bitmap = word["bitmap"]
        expect("bitmap size", i, [bitmap["width"], bitmap["height"]], [out_w, out_h])
        if bitmap["pixels"] != pixels:
            errors.append(f"coverage of word {i} ({chars[i]}) differs")
    return errors


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        dump = json.load(source)
    errors = check(dump)
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
