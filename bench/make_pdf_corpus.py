#!/usr/bin/env python3
"""Makes the designers' files corpus for bench/documents.sh: PDFs of 1 to 50
pages in a few folders, a few of them past 100 MB. A big file's weight is one
page's content stream, left as a hole in the file, so it costs no disk space
and the page boxes lie before and after it, as in files exported with images.
Fixed seeds: the same corpus every time. Standard library only.

    make_pdf_corpus.py --out DIR [--count N] [--force]
"""

import argparse
import os
import random
import shutil

VERSION = "1"
# Page sizes in points: A4, A3, letter, a business card, a banner.
SIZES = [(595.28, 841.89), (841.89, 1190.55), (612, 792), (255.12, 155.91), (2834.65, 850.39)]
BIG_BYTES = (100 * 1000 * 1000, 160 * 1000 * 1000)


def write_pdf(path, pages, rng, hole):
    """Writes a PDF of `pages` pages; `hole` bytes of content on the first."""
    offsets = {}
    with open(path, "wb") as f:
        f.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")

        def start(number):
            offsets[number] = f.tell()
            f.write(b"%d 0 obj\n" % number)

        start(1)
        f.write(b"<< /Type /Catalog /Pages 2 0 R >>\nendobj\n")
        kids = " ".join("%d 0 R" % (3 + 2 * i) for i in range(pages)).encode()
        start(2)
        f.write(b"<< /Type /Pages /Kids [%s] /Count %d >>\nendobj\n" % (kids, pages))
        for i in range(pages):
            width, height = rng.choice(SIZES)
            if rng.random() < 0.3:
                width, height = height, width
            page, content = 3 + 2 * i, 4 + 2 * i
            start(page)
            f.write(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.2f %.2f] /Contents %d 0 R >>\nendobj\n"
                    % (width, height, content))
            start(content)
            if i == 0 and hole:
                f.write(b"<< /Length %d >>\nstream\n" % hole)
                f.seek(hole, os.SEEK_CUR)
            else:
                data = b"0.2 0.4 0.6 rg %.1f %.1f %.1f %.1f re f\n" % (
                    width / 4, height / 4, width / 2, height / 2)
                f.write(b"<< /Length %d >>\nstream\n" % len(data) + data)
            f.write(b"\nendstream\nendobj\n")
        objects = 2 + 2 * pages
        xref = f.tell()
        f.write(b"xref\n0 %d\n0000000000 65535 f \n" % (objects + 1))
        for number in range(1, objects + 1):
            f.write(b"%010d 00000 n \n" % offsets[number])
        f.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (objects + 1, xref))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--force", action="store_true")
    args = parser.parse_args()

    stamp = os.path.join(args.out, ".corpus-stamp")
    wanted = "%s %d\n" % (VERSION, args.count)
    if not args.force and os.path.exists(stamp) and open(stamp).read() == wanted:
        return
    building = args.out + ".building"
    shutil.rmtree(building, ignore_errors=True)
    rng = random.Random(20240607)
    folders = ["客户 A/海报", "客户 A/名片", "customer-b", "customer-b/2024 exports"]
    for number in range(args.count):
        folder = os.path.join(building, folders[number % len(folders)])
        os.makedirs(folder, exist_ok=True)
        pages = rng.randint(1, 50)
        # Every fortieth file weighs more than 100 MB.
        hole = rng.randint(*BIG_BYTES) if number % 40 == 7 else 0
        write_pdf(os.path.join(folder, "作品 %03d.pdf" % number), pages, rng, hole)
    with open(os.path.join(building, ".corpus-stamp"), "w") as f:
        f.write(wanted)
    shutil.rmtree(args.out, ignore_errors=True)
    os.rename(building, args.out)


if __name__ == "__main__":
    main()
