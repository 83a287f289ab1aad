#pragma once

#include <QString>

namespace pixtally {

// The image extensions shops receive: JPG, JPEG, JPE, JFIF, TIFF, TIF, BMP,
// PNG, GIF, PSD, PSB, HEIC, HEIF, AVIF and WEBP.

// Whether the thumbnail page lists a file of this name: its extension (from
// the last ".") contains, ignoring case, one of the image extensions. "a.JPG",
// "b.jpeg", "c.tiff" and "d.jpgx" are listed; "e.png.txt", "f" and "g.jp" are
// not. Unlike the scan, which measures whatever its content says is an image,
// the page lists by name only.
bool IsThumbnailImageName(const QString &name);

// Whether the name's extension (after its last ".") is one of the image
// extensions, ignoring case: "a.JPG" and "b.heic" are; "c.jpg.xmp",
// "Thumbs.db", "d.jpgx" and "e" are not. A scan reports the files so named
// that it could not measure.
bool HasImageExtension(const QString &name);

// Whether the name's extension (after its last ".") is one of the designers'
// files measured by their pages, ignoring case: PDF, AI, EPS, SVG, SVGZ, CDR
// and CMX. "a.PDF" and "b.svgz" are; "c.pdf.txt", "d.pdfx" and "ai" are not.
bool IsDocumentFileName(const QString &name);

} // namespace pixtally
