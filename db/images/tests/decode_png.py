#!/usr/bin/env python3
"""Decodes a PNG file with Pillow, independently of the program under test.

Usage: decode_png.py IN.png OUT.raw
Prints Pillow's mode, width and height and writes the pixel bytes to OUT.raw.
"""
import sys

from PIL import Image

image = Image.open(sys.argv[1])
image.load()
with open(sys.argv[2], "wb") as out:
    out.write(image.tobytes())
print(image.mode, image.size[0], image.size[1])
