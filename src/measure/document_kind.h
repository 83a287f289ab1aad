#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace pixtally {

// Which reader measures a designer's file.
enum class DocumentKind {
    Unknown,
    Pdf,        // PDF, and Illustrator files that are PDF inside
    PostScript, // EPS, PostScript-based Illustrator files, DOS EPS
    Svg,        // SVG, plain or gzip-compressed
    Corel,      // CorelDRAW and its exchange format
};

// Tells the kind from the file's first bytes where they are unmistakable
// ("%PDF", "%!PS", the DOS EPS header, a CorelDRAW RIFF chunk), whatever the
// file is called; else from the name's extension (.pdf and .ai, .eps,
// .svg and .svgz, .cdr and .cmx, ignoring case); else from weaker signs, a
// gzip stream or an XML start. Sixteen bytes of `head` are enough.
DocumentKind DocumentKindOf(std::span<const std::uint8_t> head, const QString &name);

} // namespace pixtally
