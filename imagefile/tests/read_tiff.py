"""Prints what Pillow reads from a TIFF file, one fact a line, for the tests to compare."""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as image:
    print("size", image.size[0], image.size[1])
    print("mode", image.mode)
    for tag in (258, 262, 277, 278, 282, 283, 284):
        value = image.tag_v2.get(tag)
        print("tag", tag, "none" if value is None else float(value) if tag in (282, 283) else value)
    print("pixels", image.tobytes().hex())
    print("icc", image.info.get("icc_profile", b"").hex())
