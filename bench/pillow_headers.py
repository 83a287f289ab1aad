#!/usr/bin/env python3
"""The common alternative: Pillow reading each file's size, resolution and mode.

Image.open reads only the headers; nothing is decoded (no load()).

    pillow_headers.py [-v] LIST     LIST holds the paths, each ended by a NUL byte
"""

import sys
import warnings

from PIL import Image


def main():
    args = sys.argv[1:]
    verbose = bool(args) and args[0] == "-v"
    if verbose:
        args = args[1:]
    if len(args) != 1:
        sys.exit("usage: pillow_headers.py [-v] LIST")
    warnings.simplefilter("ignore")  # odd files make Pillow warn; they are part of the corpus
    with open(args[0], "rb") as f:
        paths = [p for p in f.read().split(b"\0") if p]
    measured = 0
    for path in paths:
        try:
            with Image.open(path) as image:
                image.size
                image.info.get("dpi")
                image.mode
            measured += 1
        except Exception:
            pass
    if verbose:
        print("pillow_headers: %d files, %d read" % (len(paths), measured), file=sys.stderr)


if __name__ == "__main__":
    main()
