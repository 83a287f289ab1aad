#!/usr/bin/env python3
"""Makes the example folder: photos as a print shop receives them, a brochure and a
banner as PDF, a poster as SVG.

    python3 examples/make_examples.py

The files are written beside this script. Every run writes the same bytes: the pictures
come from fixed seeds and no file carries a date, so after a second run git shows no
change. Photos are plain synthetic pictures (gradients, shapes, a little grain) saved at
a low JPEG quality, which keeps the folder small while the pixel sizes stay real.
"""

import hashlib
import os
import random
import sys
from dataclasses import dataclass

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFont, ImageOps, TiffImagePlugin
except ImportError:
    # Debian's Pillow (python3-pil) belongs to the system interpreter, which need not
    # be the first python3 on PATH.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists(
        "/usr/bin/python3"
    ):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    sys.exit("make_examples.py: Pillow is missing (scripts/setup installs python3-pil)")

HERE = os.path.dirname(os.path.abspath(__file__))

JPEG_QUALITY = 30

MM_PER_INCH = 25.4
PT_PER_MM = 72 / MM_PER_INCH


# --- photos -------------------------------------------------------------------------


@dataclass
class Photo:
    name: str
    width: int  # stored pixels
    height: int
    ppi: int
    seed: int
    sky: tuple  # top and bottom colour of the background gradient
    caption: str
    upright: bool = False  # stored turned, with Exif orientation 6 to show it upright
    camera: bool = True  # carries an Exif block, as photos from phones and cameras do


PHOTOS = [
    Photo("手机照片_横拍.jpg", 4032, 3024, 72, 1, ((70, 130, 200), (250, 215, 160)), "PHONE PHOTO"),
    Photo("手机照片_竖拍.jpg", 4032, 3024, 72, 2, ((40, 90, 160), (200, 230, 250)), "SHOT UPRIGHT", upright=True),
    Photo("婚纱照_01.jpg", 3000, 2000, 300, 3, ((230, 180, 190), (255, 245, 235)), "WEDDING 01"),
    Photo("婚纱照_02.jpg", 1800, 1200, 300, 4, ((150, 190, 160), (250, 250, 220)), "WEDDING 02"),
    Photo("婚纱照_03.jpg", 1200, 1800, 300, 5, ((120, 150, 210), (245, 225, 235)), "WEDDING 03"),
    Photo("网页图片_600x400.jpg", 600, 400, 96, 6, ((90, 90, 110), (220, 200, 170)), "FROM A WEB PAGE", camera=False),
]


def gradient(size, top, bottom):
    """A vertical gradient from top to bottom colour."""
    ramp = Image.linear_gradient("L").resize(size, Image.BILINEAR)
    return ImageOps.colorize(ramp, black=top, white=bottom)


def add_grain(image, rnd, amplitude=3):
    """Adds fine luminance grain of +-amplitude, tiled from one seeded block."""
    tile = Image.frombytes("L", (256, 256), rnd.randbytes(256 * 256))
    tile = tile.point(lambda v: 128 - amplitude + v % (2 * amplitude + 1))
    grain = Image.new("L", image.size)
    for y in range(0, image.height, 256):
        for x in range(0, image.width, 256):
            grain.paste(tile, (x, y))
    return ImageChops.add(image, Image.merge("RGB", (grain, grain, grain)), 1.0, -128)


def draw_text(image, xy, text, scale, fill):
    """Draws text in Pillow's built-in bitmap font, enlarged by an integer scale.

    The built-in font needs no font package, so every machine draws the same pixels."""
    font = ImageFont.load_default()
    left, top, right, bottom = font.getbbox(text)
    mask = Image.new("L", (right - left, bottom - top))
    ImageDraw.Draw(mask).text((-left, -top), text, font=font, fill=255)
    mask = mask.resize((mask.width * scale, mask.height * scale), Image.NEAREST)
    image.paste(fill, (xy[0], xy[1], xy[0] + mask.width, xy[1] + mask.height), mask)
    return mask.size


def text_size(text, scale):
    left, top, right, bottom = ImageFont.load_default().getbbox(text)
    return (right - left) * scale, (bottom - top) * scale


def scenery(size, photo, rnd):
    """Sky, sun and two rows of hills, shaped by the seed."""
    w, h = size
    image = gradient(size, *photo.sky)
    draw = ImageDraw.Draw(image)
    r = min(w, h) // 9
    cx, cy = rnd.randint(w // 5, 4 * w // 5), rnd.randint(h // 6, h // 3)
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(255, 240, 180))
    for base, colour in ((0.62, (90, 130, 110)), (0.75, (50, 95, 70))):
        points = [(0, h)]
        steps = 8
        for i in range(steps + 1):
            points.append((w * i // steps, int(h * (base + rnd.uniform(-0.08, 0.08)))))
        points.append((w, h))
        draw.polygon(points, fill=colour)
    return image


def draw_caption(image, lines, scale):
    """A white panel at the lower left listing what the photo is."""
    pad = 4 * scale
    widths, heights = zip(*(text_size(line, scale) for line in lines))
    line_gap = 4 * scale
    panel_w = max(widths) + 2 * pad
    panel_h = sum(heights) + line_gap * (len(lines) - 1) + 2 * pad
    x0, y0 = image.width // 20, image.height - image.height // 20 - panel_h
    ImageDraw.Draw(image).rectangle((x0, y0, x0 + panel_w, y0 + panel_h), fill=(255, 255, 255))
    y = y0 + pad
    for line, height in zip(lines, heights):
        draw_text(image, (x0 + pad, y), line, scale, (30, 30, 30))
        y += height + line_gap


def draw_up_arrow(image):
    """A large arrow and the word UP pointing to the top of the picture."""
    w, h = image.size
    draw = ImageDraw.Draw(image)
    cx = w // 2
    head_top, head_bottom = h // 8, h // 8 + w // 4
    shaft_bottom = h // 2
    draw.polygon(
        [(cx, head_top), (cx + w // 5, head_bottom), (cx - w // 5, head_bottom)],
        fill=(200, 30, 30),
    )
    draw.rectangle((cx - w // 14, head_bottom, cx + w // 14, shaft_bottom), fill=(200, 30, 30))
    scale = w // 60
    tw, th = text_size("UP", scale)
    draw_text(image, (cx - tw // 2, head_top - th - h // 60), "UP", scale, (200, 30, 30))


def printed_cm(pixels, ppi):
    return f"{pixels / ppi * MM_PER_INCH / 10:.2f}"


def make_photo(photo):
    rnd = random.Random(photo.seed)
    # The picture as it is meant to be seen: an upright photo is drawn tall.
    shown = (photo.height, photo.width) if photo.upright else (photo.width, photo.height)
    image = scenery(shown, photo, rnd)
    if photo.upright:
        draw_up_arrow(image)
    lines = [
        photo.caption,
        f"{photo.width} x {photo.height} PX STORED" if photo.upright else f"{photo.width} x {photo.height} PX",
        f"{photo.ppi} PPI",
        f"{printed_cm(photo.width, photo.ppi)} x {printed_cm(photo.height, photo.ppi)} CM",
    ]
    if photo.upright:
        lines.append("EXIF ORIENTATION 6")
    draw_caption(image, lines, max(1, min(shown) // 150))
    image = add_grain(image, rnd)

    exif = Image.Exif()
    if photo.camera:
        # Phones write their resolution in the Exif block as well as in JFIF; both agree here.
        exif[0x011A] = TiffImagePlugin.IFDRational(photo.ppi, 1)  # XResolution
        exif[0x011B] = TiffImagePlugin.IFDRational(photo.ppi, 1)  # YResolution
        exif[0x0128] = 2  # ResolutionUnit: inches
        exif[0x0213] = 1  # YCbCrPositioning: centred
    if photo.upright:
        # Stored turned a quarter to the left; orientation 6 says to turn it a quarter
        # clockwise to show it, as a phone held upright stores its picture.
        image = image.transpose(Image.Transpose.ROTATE_90)
        exif[0x0112] = 6
    assert image.size == (photo.width, photo.height)
    image.save(
        os.path.join(HERE, photo.name),
        "JPEG",
        quality=JPEG_QUALITY,
        optimize=True,
        dpi=(photo.ppi, photo.ppi),
        exif=exif.tobytes() if len(exif) else b"",
    )


# --- PDF ----------------------------------------------------------------------------


def num(value):
    """A PDF number: at most four decimals, no trailing zeros."""
    text = f"{value:.4f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def pdf_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def box(x0, y0, x1, y1):
    return "[" + " ".join(num(v) for v in (x0, y0, x1, y1)) + "]"


class PdfWriter:
    """Writes a PDF of plain objects: a header, the objects, a cross-reference table
    with their byte offsets and a trailer. Streams are left uncompressed so the files
    can be read in a text editor."""

    def __init__(self):
        self.bodies = []

    def reserve(self):
        self.bodies.append(None)
        return len(self.bodies)

    def put(self, number, body):
        self.bodies[number - 1] = body.encode("latin-1") if isinstance(body, str) else body

    def add(self, body):
        number = self.reserve()
        self.put(number, body)
        return number

    def add_stream(self, content):
        data = content.encode("latin-1")
        return self.add(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")

    def write(self, path, root, info):
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(self.bodies, start=1):
            assert body is not None, f"object {number} reserved but never written"
            offsets.append(len(out))
            out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n" % (len(self.bodies) + 1)
        out += b"0000000000 65535 f \n"
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        # The file identifier comes from the content, so it stays the same from run to run.
        digest = hashlib.md5(bytes(out)).hexdigest().encode()
        out += b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R /ID [<%s> <%s>] >>\n" % (
            len(self.bodies) + 1,
            root,
            info,
            digest,
            digest,
        )
        out += b"startxref\n%d\n%%%%EOF\n" % xref
        with open(path, "wb") as f:
            f.write(out)


def rgb(colour):
    return " ".join(num(c / 255) for c in colour)


def fill_rect(colour, x, y, w, h):
    return f"{rgb(colour)} rg {num(x)} {num(y)} {num(w)} {num(h)} re f\n"


def show_text(font, size, colour, x, y, words):
    return f"BT {rgb(colour)} rg /{font} {num(size)} Tf {num(x)} {num(y)} Td {pdf_string(words)} Tj ET\n"


def fonts(pdf):
    regular = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    return f"<< /Font << /F1 {regular} 0 R /F2 {bold} 0 R >> >>"


A3 = (841.89, 1190.55)
A4 = (595.28, 841.89)


def brochure_cover(w, h):
    ink = (255, 255, 255)
    return (
        fill_rect((30, 70, 120), 0, 0, w, h)
        + fill_rect((240, 170, 60), 0, h * 0.42, w, h * 0.16)
        # The fold runs down the middle: the right half is the front.
        + fill_rect((255, 255, 255), w / 2 - 0.5, 0, 1, h)
        + show_text("F2", 54, ink, w / 2 + 40, h * 0.75, "Spring")
        + show_text("F2", 54, ink, w / 2 + 40, h * 0.75 - 62, "Catalogue")
        + show_text("F1", 18, ink, w / 2 + 40, h * 0.30, "Cover spread, A3 (297 x 420 mm)")
        + show_text("F1", 18, ink, w / 2 + 40, h * 0.30 - 24, "folds around the A4 pages")
        + show_text("F1", 18, ink, 40, h * 0.30, "Back cover")
    )


def brochure_page(w, h, page, pages):
    grey = (200, 200, 200)
    content = (
        fill_rect((30, 70, 120), 0, h - 90, w, 90)
        + show_text("F2", 28, (255, 255, 255), 50, h - 60, f"Page {page} of {pages}")
        + fill_rect((120 + 12 * page, 160, 210 - 10 * page), 50, h * 0.45, w - 100, h * 0.38)
        + show_text("F1", 16, (255, 255, 255), 70, h * 0.45 + 20, "Picture")
    )
    for line in range(9):
        length = (w - 100) * (0.6 + 0.4 * ((page * 7 + line * 3) % 5) / 4)
        content += fill_rect(grey, 50, h * 0.38 - line * 22, length, 9)
    content += show_text("F1", 11, (90, 90, 90), 50, 30, "A4, 210 x 297 mm")
    return content


def make_brochure(path):
    pdf = PdfWriter()
    catalog, tree = pdf.reserve(), pdf.reserve()
    resources = fonts(pdf)
    pages = 9
    kids = []
    # The A4 pages take their size from the page tree; the cover states its own.
    for page in range(1, pages + 1):
        if page == 1:
            content = pdf.add_stream(brochure_cover(*A3))
            size = f" /MediaBox {box(0, 0, *A3)}"
        else:
            content = pdf.add_stream(brochure_page(*A4, page, pages))
            size = ""
        kids.append(pdf.add(f"<< /Type /Page /Parent {tree} 0 R{size} /Resources {resources} /Contents {content} 0 R >>"))
    pdf.put(
        tree,
        f"<< /Type /Pages /MediaBox {box(0, 0, *A4)} /Kids [{' '.join(f'{k} 0 R' for k in kids)}] /Count {pages} >>",
    )
    pdf.put(catalog, f"<< /Type /Catalog /Pages {tree} 0 R >>")
    info = pdf.add("<< /Title (Brochure, A4 with an A3 cover) /Producer (examples/make_examples.py) >>")
    pdf.write(path, catalog, info)


# The banner is 6 m x 1 m. That is more than the 200 inches (14,400 units) a page may
# span at the usual 1/72 inch per unit, so the page sets a user unit of 10/72 inch and
# every length on it is a tenth of its length in points.
BANNER_USER_UNIT = 10
BANNER_TRIM = (6000 * PT_PER_MM / BANNER_USER_UNIT, 1000 * PT_PER_MM / BANNER_USER_UNIT)
BANNER_BLEED = 3 * PT_PER_MM / BANNER_USER_UNIT


def banner_content(w, h, bleed):
    """w and h are the trimmed size; the background runs on into the bleed."""
    ink = (255, 255, 255)
    content = fill_rect((180, 20, 40), 0, 0, w + 2 * bleed, h + 2 * bleed)
    content += fill_rect((250, 200, 40), 0, bleed + h * 0.12, w + 2 * bleed, h * 0.06)
    content += show_text("F2", 110, ink, bleed + w * 0.08, bleed + h * 0.45, "GRAND OPENING")
    content += show_text("F1", 34, ink, bleed + w * 0.08, bleed + h * 0.25, "Banner 6 m x 1 m, 3 mm bleed all round")
    # A row of diamonds on the right.
    r = h * 0.12
    for i in range(5):
        x = bleed + w * (0.72 + 0.05 * i)
        y = bleed + h * (0.62 if i % 2 else 0.42)
        content += (
            f"{rgb((250, 200, 40))} rg {num(x)} {num(y - r)} m {num(x + r)} {num(y)} l "
            f"{num(x)} {num(y + r)} l {num(x - r)} {num(y)} l h f\n"
        )
    return content


def make_banner(path):
    pdf = PdfWriter()
    catalog, tree = pdf.reserve(), pdf.reserve()
    resources = fonts(pdf)
    w, h = BANNER_TRIM
    bleed = BANNER_BLEED
    media = box(0, 0, w + 2 * bleed, h + 2 * bleed)
    trim = box(bleed, bleed, bleed + w, bleed + h)
    content = pdf.add_stream(banner_content(w, h, bleed))
    page = pdf.add(
        f"<< /Type /Page /Parent {tree} 0 R /UserUnit {BANNER_USER_UNIT} /MediaBox {media} "
        f"/BleedBox {media} /TrimBox {trim} /Resources {resources} /Contents {content} 0 R >>"
    )
    pdf.put(tree, f"<< /Type /Pages /Kids [{page} 0 R] /Count 1 >>")
    pdf.put(catalog, f"<< /Type /Catalog /Pages {tree} 0 R >>")
    info = pdf.add("<< /Title (Banner, 6 m x 1 m) /Producer (examples/make_examples.py) >>")
    pdf.write(path, catalog, info)


# --- SVG ----------------------------------------------------------------------------

POSTER_SVG = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="420mm" height="594mm" viewBox="0 0 420 594">
  <title>海报 A2 / Poster A2</title>
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1e4678"/>
      <stop offset="1" stop-color="#f0aa3c"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="420" height="594" fill="url(#sky)"/>
  <circle cx="320" cy="235" r="60" fill="#fff0b4"/>
  <path d="M0 420 L90 330 L170 390 L260 300 L420 410 L420 594 L0 594 Z" fill="#325f46"/>
  <rect x="30" y="470" width="360" height="94" rx="6" fill="#ffffff" fill-opacity="0.85"/>
  <text x="50" y="100" font-family="sans-serif" font-size="56" font-weight="bold" fill="#ffffff">夏日音乐节</text>
  <text x="50" y="140" font-family="sans-serif" font-size="22" fill="#ffffff">Summer Music Festival</text>
  <text x="50" y="510" font-family="sans-serif" font-size="20" fill="#1e4678">海报 A2 · 420 × 594 mm</text>
  <text x="50" y="545" font-family="sans-serif" font-size="14" fill="#1e4678">SVG, width and height in millimetres</text>
</svg>
"""


def make_poster(path):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(POSTER_SVG)


def main():
    for photo in PHOTOS:
        make_photo(photo)
    make_brochure(os.path.join(HERE, "brochure_A4.pdf"))
    make_banner(os.path.join(HERE, "banner_6x1m.pdf"))
    make_poster(os.path.join(HERE, "poster_A2.svg"))
    names = [p.name for p in PHOTOS] + ["brochure_A4.pdf", "banner_6x1m.pdf", "poster_A2.svg"]
    for name in names:
        print(f"{os.path.getsize(os.path.join(HERE, name)):>9}  {name}")


if __name__ == "__main__":
    main()
