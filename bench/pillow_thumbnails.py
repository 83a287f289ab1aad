#!/usr/bin/env python3
"""Pillow making the same thumbnails: draft (libjpeg's DCT scaling) and thumbnail
(a smooth reduction into the box), each saved as a PNG.

    pillow_thumbnails.py WIDTHxHEIGHT OUTDIR FILE...
"""

import os
import sys

from PIL import Image


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: pillow_thumbnails.py WIDTHxHEIGHT OUTDIR FILE...")
    width, height = (int(v) for v in sys.argv[1].split("x"))
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for path in sys.argv[3:]:
        with Image.open(path) as image:
            image.draft("RGB", (width, height))
            image.thumbnail((width, height))
            image.save(os.path.join(out, os.path.basename(path) + ".png"))


if __name__ == "__main__":
    main()
