#pragma once

#include "measure/document_pages.h"
#include "measure/drawn_page.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// The messages between the program and pixtally-reader, the helper that
// measures and draws designers' files. Each message is a frame: its length
// as four bytes, most significant first, then that many bytes written by a
// QDataStream of a fixed version. The program sends one request and reads
// its reply before the next; the helper serves requests until its standard
// input ends.
namespace pixtally {

// Both sides refuse a frame longer than this before reading it, so a
// broken peer cannot make the other allocate without bound.
inline constexpr std::uint32_t kMaxRequestBytes = 1024 * 1024;
inline constexpr std::uint32_t kMaxReplyBytes = 80 * 1024 * 1024;
// The largest box a page is drawn into, each side in pixels (a drawn page
// travels as 32-bit pixels, 64 MiB at most).
inline constexpr int kMaxDrawnSide = 4096;
// The most pages a measured document may report.
inline constexpr std::uint32_t kMaxReportedPages = 1000000;

inline constexpr int kFrameHeaderBytes = 4;

enum class ReaderRequestKind : std::uint8_t {
    Measure = 1, // the pages of `path`
    Draw = 2,    // page `pageIndex` of `path` fitted into `box`
};

struct ReaderRequest
{
    ReaderRequestKind kind = ReaderRequestKind::Measure;
    QString path;
    int pageIndex = 0;
    QSize box;
};

// A frame's first four bytes for a message of `length` bytes, and the
// length they announce.
QByteArray FrameHeader(std::uint32_t length);
std::uint32_t FrameLength(const char *header);

// The whole frame of each message.
QByteArray FrameRequest(const ReaderRequest &request);
QByteArray FramePages(const DocumentPages &pages);
QByteArray FrameDrawnPage(const DrawnPage &page);

// A message (without its four length bytes) read back; none when it is not
// exactly such a message: cut short, with bytes to spare, or with values out
// of range (a page count past kMaxReportedPages, an image past
// kMaxDrawnSide, an unknown failure).
std::optional<ReaderRequest> ParseRequest(const QByteArray &message);
std::optional<DocumentPages> ParsePages(const QByteArray &message);
std::optional<DrawnPage> ParseDrawnPage(const QByteArray &message);

} // namespace pixtally
