#!/usr/bin/env python3
"""Builds the benchmark corpus: camera-sized photos and a tree of small mixed files.

The corpus is reproducible: every choice comes from fixed seeds, so two runs with the
same Pillow make the same files. It is built in a temporary folder beside the target
and renamed into place when complete, so an interrupted run never leaves half a corpus.

    make_corpus.py [--out DIR] [--scale F] [--force] [--psd-heif]

--scale multiplies every file count (0.05 makes a quick corpus for trying the scripts).
--psd-heif adds formats/: Photoshop documents, and HEIC and AVIF photos encoded by
heif-enc (libheif-examples).
"""

import argparse
import io
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from PIL import Image, ImageChops

# Bump when the corpus changes, so an old corpus is rebuilt.
CORPUS_VERSION = 1
STAMP = ".corpus-stamp"

CAMERA_JPEGS = 260
CAMERA_TIFFS = 20
CAMERA_PNGS = 20
SMALL_FILES = 3000
FORMAT_PSDS = 150
FORMAT_HEICS = 130
FORMAT_AVIFS = 20


# --- pixels -------------------------------------------------------------------------

def photo_like(rnd, width, height, grain):
    """Smooth colour blobs plus fine grain: compresses like a real photo, made fast.

    The grain (0-255) sets how much fine detail there is, and with it the size of a
    JPEG: camera files of 5-8 MB at 24 megapixels need a fair amount of it.
    """
    channels = []
    cw, ch = width // 32 + 2, height // 32 + 2
    for _ in range(3):
        coarse = Image.frombytes("L", (cw, ch), rnd.randbytes(cw * ch))
        coarse = coarse.resize((width, height), Image.BICUBIC)
        if grain:
            fine = Image.frombytes("L", (width, height), rnd.randbytes(width * height))
            fine = fine.point(lambda v, g=grain: v * g // 255)
            coarse = ImageChops.add(coarse.point(lambda v, g=grain: v * (255 - g) // 255), fine)
        channels.append(coarse)
    return Image.merge("RGB", channels)


# --- JPEG headers -------------------------------------------------------------------

def segment(marker, payload):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def jfif(unit, xdensity, ydensity):
    return segment(0xE0, b"JFIF\x00\x01\x01" + bytes([unit]) + struct.pack(">HH", xdensity, ydensity) + b"\x00\x00")


def strip_headers(jpeg):
    """The encoded image without its APPn and COM segments (from the first table on)."""
    assert jpeg[:2] == b"\xff\xd8"
    pos = 2
    while jpeg[pos] == 0xFF and (0xE0 <= jpeg[pos + 1] <= 0xEF or jpeg[pos + 1] == 0xFE):
        pos += 2 + struct.unpack(">H", jpeg[pos + 2:pos + 4])[0]
    return jpeg[pos:]


def ascii_value(text):
    data = text.encode("ascii") + b"\x00"
    return (2, len(data), data)


def tiff_entries_size(entries):
    size = 2 + 12 * len(entries) + 4
    for _, _, _, payload in entries:
        if len(payload) > 4:
            size += len(payload) + (len(payload) & 1)
    return size


def tiff_ifd(order, entries, start, next_ifd):
    """One IFD at offset `start`; values longer than four bytes follow it."""
    data_offset = start + 2 + 12 * len(entries) + 4
    head = struct.pack(order + "H", len(entries))
    data = b""
    for tag, kind, count, payload in sorted(entries, key=lambda e: e[0]):
        if len(payload) <= 4:
            head += struct.pack(order + "HHI", tag, kind, count) + payload.ljust(4, b"\x00")
        else:
            head += struct.pack(order + "HHII", tag, kind, count, data_offset + len(data))
            data += payload + (b"\x00" if len(payload) & 1 else b"")
    return head + struct.pack(order + "I", next_ifd) + data


def exif(rnd, order, xres, yres, unit, width, height, thumbnail, maker_note_size):
    """An APP1 Exif segment as cameras write it: IFD0 with the resolution, an Exif IFD
    with a maker note, and IFD1 with an embedded thumbnail."""
    def short(v):
        return (3, 1, struct.pack(order + "H", v))

    def long_(v):
        return (4, 1, struct.pack(order + "I", v))

    def rational(n, d=1):
        return (5, 1, struct.pack(order + "II", n, d))

    make, model = rnd.choice([("Canon", "Canon EOS 5D Mark IV"), ("NIKON CORPORATION", "NIKON D850"),
                              ("SONY", "ILCE-7M3"), ("FUJIFILM", "X-T4"), ("Apple", "iPhone 13")])
    stamp = "2024:%02d:%02d %02d:%02d:%02d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(0, 23),
                                                rnd.randint(0, 59), rnd.randint(0, 59))
    ifd0 = [(0x010F,) + ascii_value(make), (0x0110,) + ascii_value(model), (0x0112,) + short(1),
            (0x011A,) + rational(xres), (0x011B,) + rational(yres), (0x0128,) + short(unit),
            (0x0132,) + ascii_value(stamp), (0x8769,) + long_(0)]
    exif_ifd = [(0x9003,) + ascii_value(stamp), (0x927C, 7, maker_note_size, rnd.randbytes(maker_note_size)),
                (0xA002,) + long_(width), (0xA003,) + long_(height)]
    ifd1 = [(0x0103,) + short(6), (0x011A,) + rational(72), (0x011B,) + rational(72), (0x0128,) + short(2),
            (0x0201,) + long_(0), (0x0202,) + long_(len(thumbnail))]

    exif_start = 8 + tiff_entries_size(ifd0)
    ifd1_start = exif_start + tiff_entries_size(exif_ifd)
    thumb_start = ifd1_start + tiff_entries_size(ifd1)
    ifd0[-1] = (0x8769,) + long_(exif_start)
    ifd1[-2] = (0x0201,) + long_(thumb_start)

    header = (b"II*\x00" if order == "<" else b"MM\x00*") + struct.pack(order + "I", 8)
    body = (header + tiff_ifd(order, ifd0, 8, ifd1_start) + tiff_ifd(order, exif_ifd, exif_start, 0)
            + tiff_ifd(order, ifd1, ifd1_start, 0) + thumbnail)
    return segment(0xE1, b"Exif\x00\x00" + body)


def xmp(rnd):
    packet = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
              '<rdf:Description xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:Rating="%d"/>'
              '</rdf:RDF></x:xmpmeta>' % rnd.randint(0, 5))
    return segment(0xE1, b"http://ns.adobe.com/xap/1.0/\x00" + packet.encode() + b" " * rnd.randint(500, 4000))


def jpeg_headers(rnd, width, height, thumbnail, camera):
    """The APPn segments of one JPEG, chosen the way real files carry them."""
    order = rnd.choice("<>")
    maker = rnd.randint(8000, 40000) if camera else rnd.randint(200, 2000)
    kind = rnd.random()
    if kind < 0.35:  # editing software: JFIF in dots per inch, and Exif with the same
        dpi = rnd.choice([72, 96, 150, 240, 300, 300, 350, 600])
        parts = [jfif(1, dpi, dpi), exif(rnd, order, dpi, dpi, 2, width, height, thumbnail, maker)]
    elif kind < 0.70:  # cameras and phones: Exif only, in inches
        dpi = rnd.choice([72, 72, 180, 240, 300, 350])
        parts = [exif(rnd, order, dpi, dpi, 2, width, height, thumbnail, maker)]
    elif kind < 0.75:  # Exif only, in centimetres
        dpcm = rnd.choice([28, 59, 118])
        parts = [exif(rnd, order, dpcm, dpcm, 3, width, height, thumbnail, maker)]
    elif kind < 0.85:  # JFIF without a unit (aspect ratio only), Exif with the resolution
        parts = [jfif(0, 1, 1), exif(rnd, order, 300, 300, 2, width, height, thumbnail, maker)]
    elif kind < 0.90:  # JFIF in dots per centimetre
        dpcm = rnd.choice([28, 118, 120])
        parts = [jfif(2, dpcm, dpcm)]
    elif kind < 0.95:  # different horizontal and vertical density
        parts = [jfif(1, 300, rnd.choice([150, 600]))]
    else:  # no resolution anywhere
        parts = [jfif(0, 1, 1)]
    if rnd.random() < 0.3:
        parts.append(xmp(rnd))
    return b"".join(parts)


def jpeg_file(encoded_body, headers):
    return b"\xff\xd8" + headers + encoded_body


# --- PNG and TIFF variants ----------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_variant(encoded, rnd, tag):
    """The same image with its own pHYs (or none) and a text chunk, after IHDR."""
    ihdr_end = 8 + 8 + 13 + 4
    extra = b""
    if rnd.random() < 0.8:
        dpi = rnd.choice([72, 150, 300, 300, 600])
        ppm = round(dpi / 0.0254)
        extra += png_chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1))
    extra += png_chunk(b"tEXt", b"Comment\x00" + tag.encode())
    return encoded[:ihdr_end] + extra + encoded[ihdr_end:]


# --- the camera folder ---------------------------------------------------------------

def make_camera(out, rnd, scale, stats):
    sizes = [(6000, 4000), (4000, 6000), (5472, 3648), (4032, 3024), (6240, 4160), (3024, 4032)]
    thumbnail_source = photo_like(rnd, 160, 120, 30)
    buf = io.BytesIO()
    thumbnail_source.save(buf, "JPEG", quality=80)
    thumbnail = buf.getvalue()

    # A few encoded images, each reused with many headers: encoding is the slow part.
    bodies = []
    for w, h in sizes:
        image = photo_like(rnd, w, h, 40)
        for quality in (76, 84):
            buf = io.BytesIO()
            image.save(buf, "JPEG", quality=quality)
            bodies.append((w, h, strip_headers(buf.getvalue())))
        del image

    shoots = ["2024-05-18 婚礼", "2024-06-02 studio", "DCIM/100CANON", "DCIM/101MSDCF", "客户 张三/原片"]
    names = ["IMG_%04d.JPG", "DSC%05d.JPG", "_MG_%04d.jpg", "照片%03d.jpeg", "P%07d.JPG"]
    count = max(1, round(CAMERA_JPEGS * scale))
    for i in range(count):
        w, h, body = rnd.choice(bodies)
        folder = os.path.join(out, "camera", shoots[i % len(shoots)])
        name = names[i % len(names)] % (i + 1)
        write(os.path.join(folder, name), jpeg_file(body, jpeg_headers(rnd, w, h, thumbnail, True)), stats)

    # TIFFs: scanner output, written whole by Pillow in several layouts.
    tiff_kinds = [("RGB", None), ("RGB", "tiff_lzw"), ("RGB", "tiff_adobe_deflate"), ("L", None), ("CMYK", None)]
    count = max(1, round(CAMERA_TIFFS * scale))
    for i in range(count):
        w, h = rnd.choice([(2400, 1600), (1748, 2480), (2480, 1748), (3000, 2000)])
        mode, compression = tiff_kinds[i % len(tiff_kinds)]
        image = photo_like(rnd, w, h, 6).convert(mode)
        options = {}
        if compression:
            options["compression"] = compression
        if i % 4 != 3:  # every fourth has no resolution at all
            options["dpi"] = (rnd.choice([150, 300, 600, 1200]),) * 2
        buf = io.BytesIO()
        image.save(buf, "TIFF", **options)
        write(os.path.join(out, "camera", "scans", "scan %03d.tif" % (i + 1)), buf.getvalue(), stats)

    # PNGs: exports and screenshots, one encoding per size, with varied pHYs.
    png_bases = []
    for w, h, mode in [(4000, 3000, "RGB"), (3000, 2000, "RGBA"), (3840, 2160, "RGB")]:
        image = photo_like(rnd, w, h, 0)
        if mode == "RGBA":
            image.putalpha(Image.linear_gradient("L").resize((w, h)))
        buf = io.BytesIO()
        image.save(buf, "PNG", compress_level=1)
        png_bases.append(buf.getvalue())
    count = max(1, round(CAMERA_PNGS * scale))
    for i in range(count):
        data = png_variant(rnd.choice(png_bases), rnd, "export %d" % i)
        write(os.path.join(out, "camera", "exports", "export_%03d.png" % (i + 1)), data, stats)


# --- the tree of small mixed files -------------------------------------------------

def small_folders(rnd):
    tops = ["客户A_婚纱照", "studio orders", "2024-05 展会物料", "Photos", "扫描件", "misc"]
    folders = []
    for top in tops:
        folders.append(top)
        for a in range(rnd.randint(2, 4)):
            second = os.path.join(top, rnd.choice(["批次", "batch ", "第", "order-"]) + str(a + 1))
            folders.append(second)
            for b in range(rnd.randint(0, 3)):
                third = os.path.join(second, rnd.choice(["精修", "raw", "print", "选片"]) + "_%d" % b)
                folders.append(third)
                if rnd.random() < 0.3:
                    folders.append(os.path.join(third, "深层 deep"))
    return folders


def encode(image, fmt, **options):
    buf = io.BytesIO()
    image.save(buf, fmt, **options)
    return buf.getvalue()


def small_image(rnd, low=64, high=1200):
    """Mostly small pictures, a few large ones: sides spread evenly on a log scale."""
    w, h = (round(math.exp(rnd.uniform(math.log(low), math.log(high)))) for _ in range(2))
    return photo_like(rnd, w, h, rnd.choice([0, 10, 30]))


def small_jpeg(rnd, thumbnail):
    image = small_image(rnd)
    mode = rnd.choices(["RGB", "L", "CMYK"], [0.85, 0.1, 0.05])[0]
    data = encode(image.convert(mode), "JPEG", quality=rnd.randint(60, 95), progressive=rnd.random() < 0.2)
    if mode == "CMYK":  # keep Pillow's Adobe segment, which says how to read the inks
        return data, rnd.choice([".jpg", ".JPG"])
    headers = jpeg_headers(rnd, image.width, image.height, thumbnail, False)
    return jpeg_file(strip_headers(data), headers), rnd.choice([".jpg", ".JPG", ".jpeg", ".jpe", ".jfif"])


def small_png(rnd):
    image = small_image(rnd)
    mode = rnd.choice(["RGB", "RGBA", "L", "P", "1", "I;16", "LA"])
    if mode == "I;16":
        image = image.convert("I").point(lambda v: v * 257).convert("I;16")
    else:
        image = image.convert(mode)
    options = {"compress_level": 1}
    if rnd.random() < 0.6:
        options["dpi"] = (rnd.choice([72, 96, 300]),) * 2
    return encode(image, "PNG", **options), ".png"


def small_gif(rnd):
    image = small_image(rnd, 32, 600).convert("P")
    if rnd.random() < 0.2:
        second = photo_like(rnd, image.width, image.height, 10).convert("P")
        return encode(image, "GIF", save_all=True, append_images=[second], duration=100), ".gif"
    return encode(image, "GIF"), ".gif"


def small_bmp(rnd):
    image = small_image(rnd, 32, 900).convert(rnd.choice(["RGB", "P", "1", "RGBA"]))
    options = {}
    if rnd.random() < 0.5:
        options["dpi"] = (rnd.choice([72, 96, 300]),) * 2
    return encode(image, "BMP", **options), rnd.choice([".bmp", ".BMP"])


def small_webp(rnd):
    if rnd.random() < 0.3:
        image = small_image(rnd).convert("RGBA")
        return encode(image, "WEBP", lossless=True), ".webp"
    return encode(small_image(rnd), "WEBP", quality=rnd.randint(50, 90)), ".webp"


def small_tiff(rnd):
    image = small_image(rnd, 64, 1200)
    kind = rnd.choice(["RGB", "L", "CMYK", "1", "pages"])
    options = {"dpi": (rnd.choice([150, 300, 600]),) * 2} if rnd.random() < 0.7 else {}
    if kind == "1":
        return encode(image.convert("1"), "TIFF", compression="group4", **options), ".tif"
    if kind == "pages":
        second = image.transpose(Image.ROTATE_90)
        return encode(image, "TIFF", save_all=True, append_images=[second], **options), ".tiff"
    return encode(image.convert(kind), "TIFF", **options), rnd.choice([".tif", ".TIF", ".tiff"])


def not_an_image(rnd):
    kind = rnd.randrange(9)
    if kind == 0:
        return ("订单说明：共%d张，%s\r\n" % (rnd.randint(1, 99), "加急" if rnd.random() < 0.5 else "普通")).encode("gb18030"), ".txt"
    if kind == 1:
        return rnd.randbytes(rnd.randint(1024, 40000)), ".db"  # thumbnail caches
    if kind == 2:
        return b"[.ShellClassInfo]\r\nIconResource=C:\\x.ico,0\r\n", ".ini"
    if kind == 3:
        return b"%PDF-1.4\n" + rnd.randbytes(rnd.randint(2000, 60000)), ".pdf"
    if kind == 4:
        return b"8BPS\x00\x01" + rnd.randbytes(rnd.randint(2000, 80000)), ".psd"
    if kind == 5:
        return b"\x00\x00\x00\x18ftypmp42" + rnd.randbytes(rnd.randint(5000, 120000)), ".mp4"
    if kind == 6:
        return b"PK\x03\x04" + rnd.randbytes(rnd.randint(500, 30000)), ".zip"
    if kind == 7:
        return b'<?xpacket begin=""?><x:xmpmeta xmlns:x="adobe:ns:meta/"/>', ".xmp"
    return b"", rnd.choice([".jpg", ".png", ".dat"])  # empty files


def misnamed(rnd, thumbnail):
    """Content that does not match its name."""
    kind = rnd.randrange(6)
    if kind == 0:
        return small_png(rnd)[0], ".jpg"
    if kind == 1:
        return small_jpeg(rnd, thumbnail)[0], ".png"
    if kind == 2:
        return small_gif(rnd)[0], ".JPG"
    if kind == 3:
        return small_webp(rnd)[0], ".jpg"
    if kind == 4:
        return b"not a picture\r\n" * rnd.randint(1, 50), ".jpeg"
    data = small_jpeg(rnd, thumbnail)[0]
    return data[:rnd.randint(20, max(21, min(len(data) - 1, 3000)))], ".jpg"  # cut short


def make_small(out, rnd, scale, stats):
    thumbnail = encode(photo_like(rnd, 160, 120, 30), "JPEG", quality=75)
    folders = small_folders(rnd)
    for folder in folders:
        os.makedirs(os.path.join(out, "mixed", folder), exist_ok=True)
    os.makedirs(os.path.join(out, "mixed", "空文件夹 empty"), exist_ok=True)
    makers = [(0.35, lambda: small_jpeg(rnd, thumbnail)), (0.17, lambda: small_png(rnd)),
              (0.07, lambda: small_gif(rnd)), (0.06, lambda: small_bmp(rnd)), (0.08, lambda: small_webp(rnd)),
              (0.06, lambda: small_tiff(rnd)), (0.14, lambda: not_an_image(rnd)),
              (0.07, lambda: misnamed(rnd, thumbnail))]
    weights = [w for w, _ in makers]
    stems = ["IMG_%04d", "photo %d", "照片_%d", "scan-%05d", "a%d", "海报%d_最终版"]
    count = max(1, round(SMALL_FILES * scale))
    for i in range(count):
        make = rnd.choices(makers, weights)[0][1]
        data, extension = make()
        name = rnd.choice(stems) % i + extension
        write(os.path.join(out, "mixed", rnd.choice(folders), name), data, stats)


# --- Photoshop documents, HEIC and AVIF photos ---------------------------------------

def psd_block(resource_id, data, name=b""):
    """One image resource: signature, id, Pascal name padded to even, size, data padded to even."""
    pascal = bytes([len(name)]) + name
    if len(pascal) % 2:
        pascal += b"\x00"
    padding = b"\x00" if len(data) % 2 else b""
    return b"8BIM" + struct.pack(">H", resource_id) + pascal + struct.pack(">I", len(data)) + data + padding


def psd_file(rnd, version, width, height, channels, depth, mode, pixels, thumbnail, exif_tiff, xmp_packet):
    """A Photoshop document laid out as Photoshop saves one: header, colour mode data,
    image resources (thumbnail, Exif, XMP and ICC profile among them), a layer section
    and the merged image."""
    ppi = rnd.choice([72, 150, 240, 300, 300, 300, 350])
    unit = rnd.choice([1, 1, 1, 2])  # how Photoshop shows it; the value is pixels per inch either way
    resolution = psd_block(0x03ED, struct.pack(">IHHIHH", ppi << 16, unit, unit, ppi << 16, unit, unit))
    early = [psd_block(0x0425, rnd.randbytes(16)), psd_block(0x0426, b"\x00\x00" + struct.pack(">ff", 0.5, 0.5) + struct.pack(">f", 1.0)),
             psd_block(0x040D, struct.pack(">I", 30)), psd_block(0x0419, struct.pack(">I", 30)),
             psd_block(0x0408, struct.pack(">III", 1, 576, 576) + b"\x00\x00\x00\x00")]
    thumb = struct.pack(">IIIIIIHH", 1, 160, 120, 480, 480 * 120, len(thumbnail), 24, 1) + thumbnail
    late = [psd_block(0x040C, thumb), psd_block(0x0421, b"\x00\x00\x00\x01\x01" + rnd.randbytes(90)),
            psd_block(0x0422, exif_tiff), psd_block(0x0424, xmp_packet), psd_block(0x040F, rnd.randbytes(3144))]
    where = rnd.random()
    if where < 0.75:  # where Photoshop puts it: among the first resources
        blocks = early[:1] + [resolution] + early[1:] + late
    elif where < 0.95:  # after the thumbnail, the Exif and the XMP, past the first read
        blocks = early + late + [resolution]
    else:  # no ResolutionInfo at all
        blocks = early + late
    resources = b"".join(blocks)
    color_mode_data = rnd.randbytes(rnd.choice([40, 300])) if mode == 8 else b""  # duotone curves
    layers = rnd.randbytes(rnd.randint(2000, 200000))
    layer_length = struct.pack(">Q", len(layers)) if version == 2 else struct.pack(">I", len(layers))
    header = (b"8BPS" + struct.pack(">H", version) + b"\x00" * 6
              + struct.pack(">HIIHH", channels, height, width, depth, mode))
    return (header + struct.pack(">I", len(color_mode_data)) + color_mode_data
            + struct.pack(">I", len(resources)) + resources + layer_length + layers
            + struct.pack(">H", 0) + pixels)


# An unlikely resolution, written into the Exif of the encoded photos and then replaced,
# file by file, with a real one: encoding is the slow part.
SENTINEL_PPI = 0x7E3A5C11


def heif_encode(source_jpeg, avif):
    """heif-enc's output for a JPEG (its Exif block is carried over)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.jpg")
        dst = os.path.join(tmp, "out.avif" if avif else "out.heic")
        with open(src, "wb") as f:
            f.write(source_jpeg)
        speed = ["-p", "speed=9"] if avif else ["-p", "preset=ultrafast"]
        subprocess.run(["heif-enc", "-q", "50"] + speed + [src, "-o", dst], check=True,
                       stdout=subprocess.DEVNULL)
        with open(dst, "rb") as f:
            return f.read()


def with_ppi(encoded, order, ppi):
    sentinel = struct.pack(order + "II", SENTINEL_PPI, 1)
    return encoded.replace(sentinel, struct.pack(order + "II", ppi, 1))


def make_formats(out, rnd, scale, stats):
    if shutil.which("heif-enc") is None:
        sys.exit("make_corpus: heif-enc is missing (scripts/setup installs libheif-examples)")
    thumbnail = encode(photo_like(rnd, 160, 120, 30), "JPEG", quality=75)

    # Photoshop: a few merged images, each reused with many headers.
    bodies = []
    for w, h, channels, depth, mode in [(1800, 1200, 3, 8, 3), (1200, 1800, 3, 8, 3), (1600, 1200, 4, 8, 4),
                                        (1200, 900, 3, 16, 3), (1500, 1000, 1, 8, 1), (1500, 1000, 1, 8, 8)]:
        bodies.append((w, h, channels, depth, mode, rnd.randbytes(w * h * channels * depth // 8)))
    folders = ["设计稿/海报", "设计稿/易拉宝", "studio/retouch", "客户 李四/精修 PSD"]
    count = max(1, round(FORMAT_PSDS * scale))
    for i in range(count):
        w, h, channels, depth, mode, pixels = rnd.choice(bodies)
        version = 2 if i % 10 == 9 else 1  # a few saved in the large document format
        order = rnd.choice("<>")
        tiff = exif(rnd, order, 300, 300, 2, w, h, thumbnail, rnd.randint(200, 2000))[10:]
        packet = xmp(rnd)[4 + 29:]
        data = psd_file(rnd, version, w, h, channels, depth, mode, pixels, thumbnail, tiff, packet)
        name = rnd.choice(["海报%d_最终版", "poster-%03d", "retouch_%04d", "易拉宝 %d"]) % (i + 1)
        write(os.path.join(out, "formats", folders[i % len(folders)], name + (".psb" if version == 2 else ".psd")),
              data, stats)

    # Phones: HEIC at phone sizes, some without Exif; a few AVIF.
    def encoded(w, h, avif, with_exif):
        order = rnd.choice("<>")
        image = photo_like(rnd, w, h, 40)
        headers = exif(rnd, order, SENTINEL_PPI, SENTINEL_PPI, 2, w, h, thumbnail, 2000) if with_exif else b""
        jpeg = jpeg_file(strip_headers(encode(image, "JPEG", quality=92)), headers)
        return order, heif_encode(jpeg, avif)

    heics = [encoded(w, h, False, e) for w, h, e in [(4032, 3024, True), (3024, 4032, True), (4000, 3000, True),
                                                      (3264, 2448, True), (4032, 3024, False)]]
    avifs = [encoded(w, h, True, e) for w, h, e in [(2048, 1536, True), (1920, 1080, False)]]
    count = max(1, round(FORMAT_HEICS * scale))
    for i in range(count):
        order, data = rnd.choice(heics)
        data = with_ppi(data, order, rnd.choice([72, 72, 72, 96, 240, 300]))
        name = rnd.choice(["IMG_%04d.HEIC", "IMG_%04d.heic", "照片_%d.heic"]) % (i + 1)
        write(os.path.join(out, "formats", "DCIM", "%03dAPPLE" % (100 + i % 3), name), data, stats)
    count = max(1, round(FORMAT_AVIFS * scale))
    for i in range(count):
        order, data = rnd.choice(avifs)
        write(os.path.join(out, "formats", "web", "image_%03d.avif" % (i + 1)),
              with_ppi(data, order, rnd.choice([72, 150])), stats)


# --- driver ------------------------------------------------------------------------

def write(path, data, stats):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    stats["files"] += 1
    stats["bytes"] += len(data)


def stamp_text(scale, psd_heif):
    text = "pixtally benchmark corpus %d scale %g pillow %s" % (CORPUS_VERSION, scale, Image.__version__)
    return text + (" psd-heif\n" if psd_heif else "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "corpus"))
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--force", action="store_true", help="rebuild even when the corpus is up to date")
    parser.add_argument("--psd-heif", action="store_true", help="add formats/: PSD, PSB, HEIC and AVIF files")
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    stamp_path = os.path.join(out, STAMP)
    wanted = stamp_text(args.scale, args.psd_heif)
    if os.path.isdir(out) and not os.listdir(out):
        os.rmdir(out)
    if os.path.isdir(out):
        current = open(stamp_path).read() if os.path.exists(stamp_path) else None
        if current is None:
            sys.exit("make_corpus: %s exists and is not a corpus made by this script; not touching it" % out)
        if current == wanted and not args.force:
            print("make_corpus: %s is up to date" % out)
            return

    started = time.monotonic()
    work = out + ".partial"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    stats = {"files": 0, "bytes": 0}
    make_camera(work, random.Random(20240518), args.scale, stats)
    make_small(work, random.Random(20240602), args.scale, stats)
    if args.psd_heif:
        make_formats(work, random.Random(20240713), args.scale, stats)
    with open(os.path.join(work, STAMP), "w") as f:
        f.write(wanted)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.rename(work, out)
    print("make_corpus: %d files, %.2f GB in %s, made in %.0f s"
          % (stats["files"], stats["bytes"] / 1e9, out, time.monotonic() - started))


if __name__ == "__main__":
    main()
