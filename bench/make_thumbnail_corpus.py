#!/usr/bin/env python3
"""Builds the corpus of bench/thumbnails.sh: camera JPEGs of 12 to 24 megapixels.

    make_thumbnail_corpus.py [--out DIR] [--photos N] [--many M] [--force]

DIR/photos/ gets N distinct camera JPEGs (4000x3000, 3000x4000, 6000x4000, 5472x3648,
4032x3024, 5 to 14 MB each, camera Exif with orientation 1 and an embedded thumbnail).
DIR/many/ gets M names for the memory run, hard links to those N files in turn: the
cells, not the disk, are what that run measures, and M copies of camera files would
fill the disk for nothing. Every choice comes from fixed seeds; the corpus is built
beside its place and renamed into it when complete.
"""

import argparse
import io
import os
import random
import shutil
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_corpus import exif, jfif, jpeg_file, photo_like, strip_headers  # noqa: E402

VERSION = 1
STAMP = ".thumbnail-corpus-stamp"
SIZES = [(4000, 3000), (3000, 4000), (6000, 4000), (5472, 3648), (4032, 3024)]


def camera_jpeg(rnd, width, height):
    image = photo_like(rnd, width, height, grain=rnd.randint(40, 70))
    buffer = io.BytesIO()
    image.save(buffer, "JPEG", quality=rnd.choice([88, 92, 95]))
    body = strip_headers(buffer.getvalue())
    small = image.copy()
    small.thumbnail((160, 120))
    thumb = io.BytesIO()
    small.save(thumb, "JPEG", quality=75)
    order = rnd.choice("<>")
    headers = jfif(1, 300, 300) + exif(rnd, order, 300, 300, 2, width, height, thumb.getvalue(),
                                       rnd.randint(8000, 30000))
    return jpeg_file(body, headers)


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "thumbnail-corpus"))
    parser.add_argument("--photos", type=int, default=40)
    parser.add_argument("--many", type=int, default=1000)
    parser.add_argument("--force", action="store_true")
    args = parser.parse_args()

    stamp = "%d %d %d\n" % (VERSION, args.photos, args.many)
    stamp_path = os.path.join(args.out, STAMP)
    if not args.force and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return
    building = args.out + ".building"
    shutil.rmtree(building, ignore_errors=True)
    os.makedirs(os.path.join(building, "photos"))
    os.makedirs(os.path.join(building, "many"))
    rnd = random.Random(20240611)
    names = []
    for i in range(args.photos):
        width, height = SIZES[i % len(SIZES)]
        name = "DSC_%04d.JPG" % (i + 1)
        with open(os.path.join(building, "photos", name), "wb") as f:
            f.write(camera_jpeg(rnd, width, height))
        names.append(name)
        print("\rmake_thumbnail_corpus: %d/%d photos" % (i + 1, args.photos), end="", file=sys.stderr)
    print(file=sys.stderr)
    for i in range(args.many):
        os.link(os.path.join(building, "photos", names[i % len(names)]),
                os.path.join(building, "many", "IMG_%05d.JPG" % (i + 1)))
    with open(os.path.join(building, STAMP), "w") as f:
        f.write(stamp)
    shutil.rmtree(args.out, ignore_errors=True)
    os.rename(building, args.out)


if __name__ == "__main__":
    main()
