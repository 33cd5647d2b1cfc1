#!/usr/bin/python3
"""Reads and writes PNG files independently of the program under test.

  png_tool.py pillow IN.png OUT.raw    Pillow's mode, size and dpi; its pixel bytes to OUT.raw
  png_tool.py zlib IN.png OUT.raw      decodes a non-interlaced PNG with zlib alone (16-bit
                                       samples stay 16-bit, big-endian); prints the header
                                       and the chunk names (a run of one name once), the
                                       samples to OUT.raw
  png_tool.py make KIND OUT.png OUT.raw
                                       Pillow writes a 300 x 270 test picture of KIND (L, LA,
                                       RGB, RGBA, P, 1, I16) at 71.96 dpi; OUT.raw receives
                                       its pixels as RGBA bytes (I16: 16-bit little-endian gray)
"""
import struct
import sys
import zlib

from PIL import Image

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_zlib(path, out_path):
    data = open(path, "rb").read()
    assert data[:8] == SIGNATURE, "no PNG signature"
    pos, idat, names, header, phys, texts = 8, b"", [], None, None, []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if not names or names[-1] != kind.decode("ascii"):
            names.append(kind.decode("ascii"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"pHYs":
            phys = struct.unpack(">IIB", body)
        elif kind == b"tEXt":
            texts.append(body.decode("latin-1").replace("\0", "="))
        pos += 12 + length
    width, height, depth, color_type, _, _, interlace = header
    assert interlace == 0, "interlaced"
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[color_type]
    bpp = channels * depth // 8
    stride = width * bpp
    raw = zlib.decompress(idat)
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 255
        out += line
        previous = line
    open(out_path, "wb").write(out)
    print(width, height, depth, color_type)
    print(" ".join(names))
    print(phys[0] if phys else -1, phys[1] if phys else -1, phys[2] if phys else -1)
    print("|".join(texts))


def read_pillow(path, out_path):
    image = Image.open(path)
    image.load()
    open(out_path, "wb").write(image.tobytes())
    print(image.mode, image.size[0], image.size[1])


def make(kind, path, out_path):
    width, height = 300, 270

    def value(x, y, k):
        return (x * 7 + y * 13 + k * 61) & 255

    if kind == "I16":
        image = Image.new("I;16", (width, height))
        image.putdata([(x * 211 + y * 97) & 0xFFFF for y in range(height) for x in range(width)])
        image.save(path, dpi=(71.96, 71.96))
        open(out_path, "wb").write(image.tobytes())
        return
    if kind == "P":
        image = Image.new("P", (width, height))
        palette = []
        for i in range(16):
            palette += [i * 16, 255 - i * 16, (i * 40) & 255]
        image.putpalette(palette)
        # Index 0 is transparent and fills the whole first block.
        image.putdata([0 if (x < 256 and y < 256) else 1 + (x + y) % 15 for y in range(height) for x in range(width)])
        image.info["transparency"] = 0
        image.save(path, transparency=0, dpi=(71.96, 71.96))
    elif kind == "1":
        image = Image.new("1", (width, height))
        image.putdata([255 if (x // 3 + y // 5) % 2 else 0 for y in range(height) for x in range(width)])
        image.save(path, dpi=(71.96, 71.96))
    else:
        bands = len(kind)
        image = Image.new(kind, (width, height))
        data = []
        for y in range(height):
            for x in range(width):
                pixel = tuple(value(x, y, k) for k in range(bands))
                if kind.endswith("A") and (x + y) % 5 == 0:
                    pixel = pixel[:-1] + (0,)
                data.append(pixel if bands > 1 else pixel[0])
        image.putdata(data)
        image.save(path, dpi=(71.96, 71.96))
    open(out_path, "wb").write(image.convert("RGBA").tobytes())


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "zlib":
        decode_zlib(sys.argv[2], sys.argv[3])
    elif command == "pillow":
        read_pillow(sys.argv[2], sys.argv[3])
    elif command == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4])

