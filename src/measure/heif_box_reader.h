#pragma once

#include "measure/byte_source.h"
#include "measure/read_window.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace pixtally::heif {

constexpr std::uint32_t FourCc(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// The limits libheif 1.15 applies when it opens a file: past one of them the
// file is no image to it, so none to this reader either.
constexpr std::size_t kMaxChildren = 20000;

// The content of a box being read. A field running past its end moves to
// the end and marks the range: that is how a box too short for its fields
// shows, and what makes most boxes fail.
struct Range
{
    std::uint64_t end = 0;
    int level = 0; // how deep the box lies: 1 for the content of a top-level box
    bool error = false;
};

struct BoxHeader
{
    std::uint32_t type = 0;
    std::uint64_t size = 0; // header included
    std::uint64_t headerSize = 0;
    std::uint64_t contentStart = 0;
    std::uint64_t end = 0;
};

struct FullBox
{
    std::uint8_t version = 0;
    std::uint32_t flags = 0;
};

// The first child of each type the measuring needs in a meta box.
struct MetaLayout
{
    std::optional<BoxHeader> hdlr, pitm, iloc, iinf, iprp, idat, iref;

    void note(const BoxHeader &box);
};

// Field sizes of an iloc box.
struct IlocLayout
{
    std::uint8_t version = 0;
    int offsetSize = 0;
    int lengthSize = 0;
    int baseOffsetSize = 0;
    int indexSize = 0;
    std::int64_t itemCount = 0;
    std::uint64_t end = 0;
};

struct IlocEntry
{
    std::uint32_t itemId = 0;
    std::uint8_t constructionMethod = 0;
    std::uint64_t baseOffset = 0;
    std::uint32_t extentCount = 0;
};

struct Extent
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// What an infe box says of its item.
struct ItemInfo
{
    std::uint32_t id = 0;
    std::uint32_t type = 0; // 0: none (an infe box before version 2)
    bool hidden = false;
    bool deflated = false; // XMP or other "mime" content stored deflated
};

// One reference of an iref box: its type, the item it starts from and
// where its target ids lie.
struct Reference
{
    std::uint32_t type = 0;
    std::uint32_t from = 0;
    std::uint64_t toAt = 0;
    std::uint32_t toCount = 0;
    int idSize = 2;
};

// What the top-level boxes of a file hold for the measuring.
struct FileBoxes
{
    // The last file type box that parses names a brand of still images.
    bool supported = false;
    // The last top-level meta box that parses.
    std::optional<MetaLayout> meta;
};

// The boxes of a HEIF file (HEIC, AVIF) read as libheif 1.15 reads them
// when it opens a file: the same boxes fail, for the same reasons. A cursor
// over the file reads big-endian fields within the range of the box being
// read, through a window, so the boxes of a meta box usually cost one read.
class BoxReader
{
public:
    explicit BoxReader(const ByteSource &source);

    // Walks the top-level boxes up to the first that fails.
    FileBoxes readFile();

    // The file shrank while it was read: nothing read can be trusted.
    bool broken() const { return broken_; }

    // --- the cursor

    std::uint64_t position() const { return pos_; }
    void seek(std::uint64_t position) { pos_ = position; }
    bool available(std::uint64_t count) const { return pos_ <= fileSize_ && count <= fileSize_ - pos_; }

    // A big-endian field of 1, 2, 4 or 8 bytes; 0 past the end of the range.
    std::uint64_t read(Range &range, int bytes);
    // A field of 0, 4 or 8 bytes as an iloc box sizes it; other sizes store nothing.
    std::uint64_t readSized(Range &range, int size) { return size == 4 || size == 8 ? read(range, size) : 0; }
    void skip(Range &range, std::uint64_t count);
    // A string up to its terminating zero; a string running to the end of
    // the box without one marks the range. No string at all is fine.
    void skipString(Range &range);
    // skipString, telling whether the string was `text`.
    bool stringIs(Range &range, std::string_view text);
    FullBox fullHeader(Range &range);

    // --- boxes and their fields

    bool parseHeader(Range &range, BoxHeader &box);
    bool readIlocLayout(Range &range, IlocLayout &layout);
    bool readIlocEntry(Range &range, const IlocLayout &layout, IlocEntry &entry);
    Extent readExtent(Range &range, const IlocLayout &layout);
    bool parseInfe(Range &range, ItemInfo *item);
    // The bytes libheif puts in front of an HEVC item's data (each parameter
    // set with a four-byte length); nothing when the box is damaged.
    std::optional<std::uint64_t> parseHvcc(Range &range);
    // The clean aperture's width and height, rounded; nothing when a fraction
    // is out of range or has a zero denominator.
    std::optional<std::pair<int, int>> parseClap(Range &range);

    // Calls onEntry(item id, where its property indices lie, how many,
    // whether they take two bytes) for each entry of an ipma box.
    template <typename OnEntry> bool walkIpma(Range &range, OnEntry onEntry);
    // Calls onReference for each reference of an iref box.
    template <typename OnReference> bool walkIref(Range &range, OnReference onReference);
    // Calls onChild(header) for each child box between `from` and `end`,
    // boxes already checked by the walk.
    template <typename OnChild> void forEachChild(std::uint64_t from, std::uint64_t end, OnChild onChild);

private:
    bool take(Range &range, std::uint64_t count);
    bool readBox(Range &range, BoxHeader &box);
    bool readChildren(Range &range, int maximum, MetaLayout *layout);
    bool parseContent(const BoxHeader &box, Range &range);
    bool parseFtyp(const BoxHeader &box, Range &range);
    bool parseIloc(Range &range);
    bool parseGrpl(Range &range);

    ReadWindow window_;
    std::uint64_t fileSize_;
    std::uint64_t pos_ = 0;
    bool broken_ = false;
    bool ftypSupported_ = false;
    std::optional<MetaLayout> meta_;
};

template <typename OnEntry> bool BoxReader::walkIpma(Range &range, OnEntry onEntry)
{
    const FullBox full = fullHeader(range);
    const bool wide = full.flags & 1;
    const auto count = std::int32_t(read(range, 4));
    for (std::int32_t i = 0; i < count && !range.error && pos_ != range.end; ++i) {
        const auto id = std::uint32_t(read(range, full.version < 1 ? 2 : 4));
        const auto associations = std::uint8_t(read(range, 1));
        const std::uint64_t at = pos_;
        skip(range, std::uint64_t(associations) * (wide ? 2 : 1));
        if (!range.error)
            onEntry(id, at, associations, wide);
    }
    return !range.error;
}

// The references are small boxes whose sizes are not used: a reference runs
// as far as its count of ids, or to the end of the iref box.
template <typename OnReference> bool BoxReader::walkIref(Range &range, OnReference onReference)
{
    const FullBox full = fullHeader(range);
    const int idSize = full.version == 0 ? 2 : 4;
    while (pos_ != range.end) {
        BoxHeader header;
        if (!parseHeader(range, header))
            return false;
        Reference reference;
        reference.type = header.type;
        reference.idSize = idSize;
        reference.from = std::uint32_t(read(range, idSize));
        const std::uint64_t count = read(range, 2);
        reference.toAt = pos_;
        for (std::uint64_t i = 0; i < count && !range.error; ++i) {
            read(range, idSize);
            if (!range.error)
                ++reference.toCount;
            if (pos_ == range.end)
                break;
        }
        if (!range.error)
            onReference(reference);
    }
    return !range.error;
}

template <typename OnChild>
void BoxReader::forEachChild(std::uint64_t from, std::uint64_t end, OnChild onChild)
{
    pos_ = from;
    Range range{end, 0};
    while (pos_ != range.end && !range.error) {
        BoxHeader child;
        if (!parseHeader(range, child) || child.size < child.headerSize ||
            child.size - child.headerSize > range.end - pos_)
            return;
        child.contentStart = pos_;
        child.end = pos_ + (child.size - child.headerSize);
        onChild(child);
        pos_ = child.end;
    }
}

} // namespace pixtally::heif
