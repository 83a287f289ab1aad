#include "measure/heif_probe.h"

#include "measure/exif_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace pixtally {

namespace {

constexpr std::uint32_t FourCc(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// The limits libheif 1.15 applies when it opens a file: past one of them the
// file is no image to it, so none to this reader either.
constexpr std::size_t kMaxChildren = 20000;
constexpr std::int64_t kMaxIlocItems = 20000;
constexpr std::uint64_t kMaxExtents = 32;
constexpr std::uint64_t kMaxItemBytes = 512 * 1024 * 1024; // one item's data as held in memory
constexpr std::uint64_t kMaxImageSide = 32768;
constexpr int kMaxNesting = 20;
constexpr std::uint64_t kMaxUnknownBoxContent = 0x7FFFFFFF;
constexpr std::uint64_t kMaxLargeBoxSize = 0x0FFFFFFFFFFFFFFF;
constexpr std::uint64_t kMaxFilePosition = 0x007FFFFFFFFFFFFF;
constexpr std::int32_t kMaxFractionValue = 0x10000;
constexpr std::uint64_t kMaxInflatedBytes = 512 * 1024 * 1024; // deflated XMP, inflated

// Bounds of this reader's own, far beyond what any camera or phone writes:
// top-level boxes walked (a file has three or four), Exif items tried for
// the resolution (a file has one), bytes of one Exif block's TIFF structure
// read (a block carries a few KiB).
constexpr int kMaxTopLevelBoxes = 4096;
constexpr int kMaxExifBlocks = 16;
constexpr std::uint64_t kMaxExifBytes = 1024 * 1024;
// Read at once from an Exif block: the whole of a camera's.
constexpr std::uint64_t kExifHeadBytes = 64 * 1024;

constexpr std::size_t kWindowSize = 4096;

constexpr std::uint32_t kUuid = FourCc("uuid");
constexpr std::uint32_t kMime = FourCc("mime");
constexpr std::uint32_t kUri = FourCc("uri ");
constexpr std::uint32_t kHvc1 = FourCc("hvc1");
constexpr std::uint32_t kAv01 = FourCc("av01");
constexpr std::uint32_t kVvc1 = FourCc("vvc1");
constexpr std::uint32_t kGrid = FourCc("grid");
constexpr std::uint32_t kIden = FourCc("iden");
constexpr std::uint32_t kIovl = FourCc("iovl");
constexpr std::uint32_t kExif = FourCc("Exif");

bool IsImageType(std::uint32_t type)
{
    return type == kHvc1 || type == kGrid || type == kIden || type == kIovl || type == kAv01 || type == kVvc1;
}

bool IsDerivedType(std::uint32_t type)
{
    return type == kGrid || type == kIden || type == kIovl;
}

// Bytes of the file through a window kept from the last read, so the boxes
// of a meta box usually cost one read (none beyond the head).
class Window
{
public:
    explicit Window(const ByteSource &source) : source_(source) {}

    // Copies `length` (at most kWindowSize) bytes at `offset`; false when
    // the file has fewer.
    bool read(std::uint64_t offset, std::uint8_t *out, std::size_t length)
    {
        if (offset < start_ || offset - start_ > got_ || length > got_ - (offset - start_)) {
            start_ = offset;
            got_ = offset < source_.size()
                       ? source_.readAt(
                             offset, bytes_.data(),
                             std::size_t(std::min<std::uint64_t>(kWindowSize, source_.size() - offset)))
                       : 0;
            if (length > got_)
                return false;
        }
        std::memcpy(out, bytes_.data() + (offset - start_), length);
        return true;
    }

private:
    const ByteSource &source_;
    std::array<std::uint8_t, kWindowSize> bytes_ = {};
    std::uint64_t start_ = 0;
    std::size_t got_ = 0;
};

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

    void note(const BoxHeader &box)
    {
        std::optional<BoxHeader> *slot = box.type == FourCc("hdlr")   ? &hdlr
                                         : box.type == FourCc("pitm") ? &pitm
                                         : box.type == FourCc("iloc") ? &iloc
                                         : box.type == FourCc("iinf") ? &iinf
                                         : box.type == FourCc("iprp") ? &iprp
                                         : box.type == FourCc("idat") ? &idat
                                         : box.type == FourCc("iref") ? &iref
                                                                      : nullptr;
        if (slot && !*slot)
            *slot = box;
    }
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

struct Item
{
    std::uint32_t id = 0;
    std::uint32_t type = 0; // 0: none (an infe box before version 2)
    bool hidden = false;
    bool image = false;
    bool hasProperties = false; // an ipma entry
    bool wideIndices = false;
    std::uint8_t associationCount = 0;
    std::uint64_t associationsAt = 0;
    bool hasLocation = false; // an iloc entry
    std::uint64_t locationAt = 0;
    bool hasThumbnailReference = false;
    bool exifOfPrimary = false;
    bool deflated = false; // XMP or other "mime" content stored deflated
    // A grid, identity or overlay: the first image it derives from (dimg).
    bool hasDerivation = false;
    bool derivesFromNothing = false;
    std::uint32_t derivedFrom = 0;
};

struct Property
{
    std::uint32_t type = 0;
    std::uint64_t contentStart = 0;
    std::uint64_t end = 0;
};

// A file region holding part of an item's data.
struct Piece
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// A fraction reduced as libheif reduces it, so that rounding gives its numbers.
struct Fraction
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;

    Fraction(std::int32_t num, std::int32_t den) : numerator(num), denominator(den)
    {
        while (denominator > kMaxFractionValue || denominator < -kMaxFractionValue) {
            numerator /= 2;
            denominator /= 2;
        }
        while (denominator > 1 && (numerator > kMaxFractionValue || numerator < -kMaxFractionValue)) {
            numerator /= 2;
            denominator /= 2;
        }
    }

    int rounded() const { return (numerator + denominator / 2) / denominator; }
};

using Associations = std::array<std::uint16_t, 255>;

class HeifReader
{
public:
    explicit HeifReader(const ByteSource &source) : source_(source), window_(source), fileSize_(source.size())
    {
    }

    std::optional<ProbedImage> probe();

private:
    // --- reading fields

    bool available(std::uint64_t count) const { return pos_ <= fileSize_ && count <= fileSize_ - pos_; }

    bool take(Range &range, std::uint64_t count)
    {
        if (range.end - pos_ < count) {
            pos_ = range.end;
            range.error = true;
            return false;
        }
        return true;
    }

    // A big-endian field of 1, 2, 4 or 8 bytes; 0 past the end of the range.
    std::uint64_t read(Range &range, int bytes)
    {
        if (!take(range, std::uint64_t(bytes)))
            return 0;
        std::uint8_t field[8];
        if (!window_.read(pos_, field, std::size_t(bytes))) {
            // The file shrank while it was read.
            broken_ = true;
            pos_ = range.end;
            range.error = true;
            return 0;
        }
        pos_ += std::uint64_t(bytes);
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | field[i];
        return value;
    }

    // A field of 0, 4 or 8 bytes as an iloc box sizes it; other sizes store nothing.
    std::uint64_t readSized(Range &range, int size) { return size == 4 || size == 8 ? read(range, size) : 0; }

    void skip(Range &range, std::uint64_t count)
    {
        if (take(range, count))
            pos_ += count;
    }

    // A string up to its terminating zero; a string running to the end of
    // the box without one marks the range. No string at all is fine.
    void skipString(Range &range)
    {
        if (pos_ == range.end)
            return;
        for (;;) {
            const std::uint64_t byte = read(range, 1);
            if (range.error || byte == 0)
                return;
        }
    }

    // skipString, telling whether the string was `text`.
    bool stringIs(Range &range, std::string_view text)
    {
        if (pos_ == range.end)
            return text.empty();
        std::size_t length = 0;
        bool same = true;
        for (;;) {
            const std::uint64_t byte = read(range, 1);
            if (range.error || byte == 0)
                return same && length == text.size();
            same = same && length < text.size() && text[length] == char(byte);
            ++length;
        }
    }

    FullBox fullHeader(Range &range)
    {
        const std::uint64_t word = read(range, 4);
        return {std::uint8_t(word >> 24), std::uint32_t(word & 0xFFFFFF)};
    }

    // --- walking boxes as libheif does when it opens a file

    bool parseHeader(Range &range, BoxHeader &box);
    bool readBox(Range &range, BoxHeader &box);
    bool readChildren(Range &range, int maximum, MetaLayout *layout);
    bool parseContent(const BoxHeader &box, Range &range);
    bool parseFtyp(const BoxHeader &box, Range &range);
    bool parseIloc(Range &range);
    bool readIlocLayout(Range &range, IlocLayout &layout);
    bool readIlocEntry(Range &range, const IlocLayout &layout, IlocEntry &entry);
    Extent readExtent(Range &range, const IlocLayout &layout);
    bool parseInfe(Range &range, Item *item);
    template <typename OnEntry> bool walkIpma(Range &range, OnEntry onEntry);
    template <typename OnReference> bool walkIref(Range &range, OnReference onReference);
    bool parseGrpl(Range &range);
    std::optional<std::uint64_t> parseHvcc(Range &range);
    std::optional<std::pair<int, int>> parseClap(Range &range);

    // --- what the walk found

    template <typename OnChild> void forEachChild(std::uint64_t from, std::uint64_t end, OnChild onChild);
    template <typename OnReference> void forEachReference(OnReference onReference);
    Item *findItem(std::uint32_t id);
    int associations(const Item &item, Associations &indices);
    const Property *findProperty(const Item &item, std::uint32_t type);
    const Property *firstListedProperty(const Item &item, std::uint32_t type);
    bool readItems();
    bool readProperties();
    bool readLocations();
    bool checkImages(const Item &primary, ProbedImage &image);
    bool checkReferences(const Item &primary);
    bool itemPieces(const Item &item, std::vector<Piece> *pieces);
    std::uint32_t firstTarget(const Reference &reference);
    int lumaBits(const Item &image);
    bool inflates(const std::vector<Piece> &pieces);
    std::optional<ExifResolution> exifResolution(const Item &item);
    bool readBlock(const std::vector<Piece> &pieces, std::uint64_t at, std::uint8_t *out,
                   std::uint64_t length);

    const ByteSource &source_;
    Window window_;
    std::uint64_t fileSize_;
    std::uint64_t pos_ = 0;
    bool broken_ = false;
    bool ftypSupported_ = false;
    std::optional<MetaLayout> meta_;
    IlocLayout iloc_;
    std::vector<Item> items_;
    std::vector<Property> properties_;
};

bool HeifReader::parseHeader(Range &range, BoxHeader &box)
{
    if (!available(8))
        return false;
    box.size = read(range, 4);
    box.type = std::uint32_t(read(range, 4));
    box.headerSize = 8;
    if (box.size == 1) {
        if (!available(8))
            return false;
        box.size = read(range, 8);
        box.headerSize += 8;
        if (box.size > kMaxLargeBoxSize)
            return false;
    }
    if (box.type == kUuid) {
        if (!available(16))
            return false;
        skip(range, 16);
        box.headerSize += 16;
    }
    return !range.error;
}

// One box inside `range`, parsed as libheif parses its type; false where
// libheif fails. The position ends after the box either way.
bool HeifReader::readBox(Range &range, BoxHeader &box)
{
    if (!parseHeader(range, box) || box.size < box.headerSize || range.level > kMaxNesting)
        return false;
    const std::uint64_t content = box.size - box.headerSize;
    if (!available(content) || range.end - pos_ < content)
        return false;
    box.contentStart = pos_;
    box.end = pos_ + content;
    Range inner{box.end, range.level + 1};
    const bool parsed = parseContent(box, inner);
    pos_ = box.end;
    return parsed && !broken_;
}

bool HeifReader::readChildren(Range &range, int maximum, MetaLayout *layout)
{
    std::size_t children = 0;
    while (pos_ != range.end && !range.error) {
        BoxHeader child;
        if (!readBox(range, child) || children > kMaxChildren)
            return false;
        ++children;
        if (layout)
            layout->note(child);
        if (maximum != -1 && children == std::size_t(maximum))
            break;
    }
    return !range.error;
}

bool HeifReader::parseContent(const BoxHeader &box, Range &range)
{
    switch (box.type) {
    case FourCc("ftyp"):
        return parseFtyp(box, range);
    case FourCc("meta"): {
        fullHeader(range);
        // Only a top-level meta box describes the file.
        const bool topLevel = range.level == 1;
        MetaLayout layout;
        const bool parsed = readChildren(range, -1, topLevel ? &layout : nullptr);
        if (parsed && topLevel)
            meta_ = layout;
        return parsed;
    }
    case FourCc("hdlr"):
        fullHeader(range);
        skip(range, 20); // pre-defined, handler type, three reserved words
        skipString(range);
        return !range.error;
    case FourCc("pitm"): {
        const FullBox full = fullHeader(range);
        read(range, full.version == 0 ? 2 : 4);
        return !range.error;
    }
    case FourCc("iloc"):
        return parseIloc(range);
    case FourCc("iinf"): {
        const FullBox full = fullHeader(range);
        // An item count of 0 (or none at all) leaves the entries unread.
        if (std::int32_t(read(range, full.version > 0 ? 4 : 2)) == 0)
            return true;
        return readChildren(range, -1, nullptr);
    }
    case FourCc("infe"):
        return parseInfe(range, nullptr);
    case FourCc("iprp"):
    case FourCc("ipco"):
    case FourCc("dinf"):
        return readChildren(range, -1, nullptr);
    case FourCc("ipma"):
        return walkIpma(range, [](std::uint32_t, std::uint64_t, std::uint8_t, bool) {});
    case FourCc("ispe"):
        fullHeader(range);
        skip(range, 8);
        return !range.error;
    case FourCc("auxC"):
        fullHeader(range);
        skipString(range);
        skip(range, range.end - pos_); // the subtypes
        return !range.error;
    case FourCc("irot"):
    case FourCc("imir"):
        skip(range, 1);
        return !range.error;
    case FourCc("clap"):
        return parseClap(range).has_value();
    case FourCc("iref"):
        return walkIref(range, [](const Reference &) {});
    case FourCc("hvcC"):
        return parseHvcc(range).has_value();
    case FourCc("av1C"):
        skip(range, 4); // then the configuration OBUs, the rest of the box
        return !range.error;
    case FourCc("vvcC"):
        skip(range, 6);
        return !range.error;
    case FourCc("idat"):
        return true;
    case FourCc("grpl"):
        return parseGrpl(range);
    case FourCc("dref"): {
        fullHeader(range);
        // Entries past the count are skipped unread.
        const auto count = std::int32_t(read(range, 4));
        return readChildren(range, count, nullptr);
    }
    case FourCc("url "):
        fullHeader(range);
        skipString(range);
        return !range.error;
    case FourCc("colr"): {
        const auto colourType = std::uint32_t(read(range, 4));
        if (colourType == FourCc("nclx")) {
            skip(range, 7); // primaries, transfer, matrix, full range
            return !range.error;
        }
        return colourType == FourCc("prof") || colourType == FourCc("rICC");
    }
    case FourCc("pixi"): {
        fullHeader(range);
        const std::uint64_t channels = read(range, 1);
        if (!available(channels))
            return false;
        skip(range, channels);
        return !range.error;
    }
    case FourCc("pasp"):
        skip(range, 8);
        return !range.error;
    case FourCc("clli"):
        skip(range, 4);
        return !range.error;
    case FourCc("mdcv"):
        skip(range, 24);
        return !range.error;
    default:
        return box.size - box.headerSize <= kMaxUnknownBoxContent;
    }
}

bool HeifReader::parseFtyp(const BoxHeader &box, Range &range)
{
    skip(range, 8); // major brand, minor version
    if (box.size <= box.headerSize + 8)
        return false;
    const std::uint64_t brands = (box.size - box.headerSize - 8) / 4;
    bool supported = false;
    for (std::uint64_t i = 0; i < brands && !range.error; ++i) {
        const auto brand = std::uint32_t(read(range, 4));
        supported = supported || brand == FourCc("heic") || brand == FourCc("heix") ||
                    brand == FourCc("mif1") || brand == FourCc("avif");
    }
    ftypSupported_ = supported;
    return !range.error;
}

bool HeifReader::readIlocLayout(Range &range, IlocLayout &layout)
{
    const FullBox full = fullHeader(range);
    layout.version = full.version;
    const std::uint64_t sizes = read(range, 2);
    layout.offsetSize = int(sizes >> 12 & 0xF);
    layout.lengthSize = int(sizes >> 8 & 0xF);
    layout.baseOffsetSize = int(sizes >> 4 & 0xF);
    // Version 1 has the field too, but libheif reads no extent index there.
    layout.indexSize = full.version > 1 ? int(sizes & 0xF) : 0;
    layout.itemCount = full.version < 2 ? std::int64_t(read(range, 2)) : std::int32_t(read(range, 4));
    layout.end = range.end;
    return layout.itemCount <= kMaxIlocItems;
}

bool HeifReader::readIlocEntry(Range &range, const IlocLayout &layout, IlocEntry &entry)
{
    entry.itemId = std::uint32_t(read(range, layout.version < 2 ? 2 : 4));
    entry.constructionMethod = layout.version >= 1 ? std::uint8_t(read(range, 2) & 0xF) : 0;
    read(range, 2); // data reference index: the data is always in this file
    entry.baseOffset = readSized(range, layout.baseOffsetSize);
    entry.extentCount = std::uint32_t(read(range, 2));
    return entry.extentCount <= kMaxExtents;
}

Extent HeifReader::readExtent(Range &range, const IlocLayout &layout)
{
    readSized(range, layout.indexSize);
    Extent extent;
    extent.offset = readSized(range, layout.offsetSize);
    extent.length = readSized(range, layout.lengthSize);
    return extent;
}

bool HeifReader::parseIloc(Range &range)
{
    IlocLayout layout;
    if (!readIlocLayout(range, layout))
        return false;
    // After a field runs past the end every further one reads as 0, and so
    // does every extent count: nothing more can fail.
    for (std::int64_t i = 0; i < layout.itemCount && !range.error; ++i) {
        IlocEntry entry;
        if (!readIlocEntry(range, layout, entry))
            return false;
        for (std::uint32_t e = 0; e < entry.extentCount; ++e)
            readExtent(range, layout);
    }
    return !range.error;
}

bool HeifReader::parseInfe(Range &range, Item *item)
{
    const FullBox full = fullHeader(range);
    Item found;
    if (full.version <= 1) {
        found.id = std::uint32_t(read(range, 2));
        read(range, 2);    // protection index
        skipString(range); // name
        skipString(range); // content type
        skipString(range); // content encoding
    } else {
        found.hidden = full.flags & 1;
        found.id = std::uint32_t(read(range, full.version == 2 ? 2 : 4));
        read(range, 2); // protection index
        found.type = std::uint32_t(read(range, 4));
        skipString(range); // name
        if (found.type == kMime) {
            skipString(range); // content type
            found.deflated = stringIs(range, "deflate");
        } else if (found.type == kUri) {
            skipString(range); // URI type
        }
    }
    if (item)
        *item = found;
    return !range.error;
}

// Calls onEntry(item id, where its property indices lie, how many, whether
// they take two bytes) for each entry.
template <typename OnEntry> bool HeifReader::walkIpma(Range &range, OnEntry onEntry)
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
template <typename OnReference> bool HeifReader::walkIref(Range &range, OnReference onReference)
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

bool HeifReader::parseGrpl(Range &range)
{
    while (pos_ != range.end) {
        BoxHeader header;
        if (!parseHeader(range, header))
            return false;
        fullHeader(range);
        if (range.error)
            return false;
        read(range, 4); // group id
        const auto entities = std::int32_t(read(range, 4));
        for (std::int32_t i = 0; i < entities && pos_ != range.end; ++i)
            read(range, 4);
    }
    return !range.error;
}

// The bytes libheif puts in front of an HEVC item's data (each parameter
// set with a four-byte length); nothing when the box is damaged.
std::optional<std::uint64_t> HeifReader::parseHvcc(Range &range)
{
    skip(range, 22); // the fixed fields
    const std::uint64_t arrays = read(range, 1);
    std::uint64_t headerBytes = 0;
    for (std::uint64_t i = 0; i < arrays && !range.error; ++i) {
        read(range, 1); // completeness, NAL unit type
        const std::uint64_t units = read(range, 2);
        for (std::uint64_t u = 0; u < units && !range.error; ++u) {
            const std::uint64_t size = read(range, 2);
            if (size == 0)
                continue;
            skip(range, size);
            headerBytes += 4 + size;
        }
    }
    if (range.error)
        return std::nullopt;
    return headerBytes;
}

// The clean aperture's width and height, rounded; nothing when a fraction
// is out of range or has a zero denominator.
std::optional<std::pair<int, int>> HeifReader::parseClap(Range &range)
{
    std::uint32_t field[8];
    for (std::uint32_t &value : field)
        value = std::uint32_t(read(range, 4));
    constexpr auto kMax = std::uint32_t(std::numeric_limits<std::int32_t>::max());
    // Width, height and the offsets' denominators are unsigned; the offsets
    // themselves may be negative.
    for (int i : {0, 1, 2, 3, 5, 7}) {
        if (field[i] > kMax)
            return std::nullopt;
    }
    const Fraction width{std::int32_t(field[0]), std::int32_t(field[1])};
    const Fraction height{std::int32_t(field[2]), std::int32_t(field[3])};
    const Fraction horizontal{std::int32_t(field[4]), std::int32_t(field[5])};
    const Fraction vertical{std::int32_t(field[6]), std::int32_t(field[7])};
    if (width.denominator == 0 || height.denominator == 0 || horizontal.denominator == 0 ||
        vertical.denominator == 0 || range.error)
        return std::nullopt;
    return std::pair(width.rounded(), height.rounded());
}

// Calls onChild(header) for each child box between `from` and `end`, boxes
// already checked by the walk.
template <typename OnChild>
void HeifReader::forEachChild(std::uint64_t from, std::uint64_t end, OnChild onChild)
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

template <typename OnReference> void HeifReader::forEachReference(OnReference onReference)
{
    if (!meta_->iref)
        return;
    pos_ = meta_->iref->contentStart;
    Range range{meta_->iref->end, 0};
    walkIref(range, [&](const Reference &reference) {
        const std::uint64_t resume = pos_;
        onReference(reference);
        pos_ = resume;
    });
}

Item *HeifReader::findItem(std::uint32_t id)
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                     [](const Item &item, std::uint32_t key) { return item.id < key; });
    return it != items_.end() && it->id == id ? &*it : nullptr;
}

// The item's property indices (1-based; 0 names none) in the order its ipma
// entry lists them.
int HeifReader::associations(const Item &item, Associations &indices)
{
    pos_ = item.associationsAt;
    Range range{item.associationsAt + std::uint64_t(item.associationCount) * (item.wideIndices ? 2 : 1), 0};
    for (int i = 0; i < item.associationCount; ++i) {
        indices[std::size_t(i)] =
            item.wideIndices ? std::uint16_t(read(range, 2) & 0x7FFF) : std::uint16_t(read(range, 1) & 0x7F);
    }
    return item.associationCount;
}

// libheif's look-up of one property: the search ends at the first index that
// names no property.
const Property *HeifReader::findProperty(const Item &item, std::uint32_t type)
{
    if (!item.hasProperties)
        return nullptr;
    Associations indices;
    const int count = associations(item, indices);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t index = indices[std::size_t(i)];
        if (index == 0 || index > properties_.size())
            return nullptr;
        if (properties_[index - 1].type == type)
            return &properties_[index - 1];
    }
    return nullptr;
}

// The first property of `type` in the item's whole list, past indices of 0.
const Property *HeifReader::firstListedProperty(const Item &item, std::uint32_t type)
{
    Associations indices;
    const int count = associations(item, indices);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t index = indices[std::size_t(i)];
        if (index != 0 && index <= properties_.size() && properties_[index - 1].type == type)
            return &properties_[index - 1];
    }
    return nullptr;
}

// The items of the first iinf box, by id; of two entries with one id the first counts.
bool HeifReader::readItems()
{
    const BoxHeader &iinf = *meta_->iinf;
    pos_ = iinf.contentStart;
    Range range{iinf.end, 0};
    const FullBox full = fullHeader(range);
    if (std::int32_t(read(range, full.version > 0 ? 4 : 2)) == 0)
        return true;
    forEachChild(pos_, iinf.end, [&](const BoxHeader &child) {
        if (child.type != FourCc("infe"))
            return;
        Range content{child.end, 0};
        Item item;
        if (parseInfe(content, &item)) {
            item.image = IsImageType(item.type);
            items_.push_back(item);
        }
    });
    std::stable_sort(items_.begin(), items_.end(), [](const Item &a, const Item &b) { return a.id < b.id; });
    items_.erase(
        std::unique(items_.begin(), items_.end(), [](const Item &a, const Item &b) { return a.id == b.id; }),
        items_.end());
    return true;
}

// The properties of the first ipco box of the first iprp box, and for each
// image its entry in the ipma boxes (all of them, in order; the first entry
// of an item counts).
bool HeifReader::readProperties()
{
    const BoxHeader &iprp = *meta_->iprp;
    std::optional<BoxHeader> ipco;
    std::vector<BoxHeader> ipmas;
    forEachChild(iprp.contentStart, iprp.end, [&](const BoxHeader &child) {
        if (child.type == FourCc("ipco") && !ipco)
            ipco = child;
        else if (child.type == FourCc("ipma") && ipmas.size() <= kMaxChildren)
            ipmas.push_back(child);
    });
    if (!ipco || ipmas.empty())
        return false;
    forEachChild(ipco->contentStart, ipco->end, [&](const BoxHeader &child) {
        properties_.push_back({child.type, child.contentStart, child.end});
    });
    for (const BoxHeader &ipma : ipmas) {
        pos_ = ipma.contentStart;
        Range range{ipma.end, 0};
        walkIpma(range, [&](std::uint32_t id, std::uint64_t at, std::uint8_t count, bool wide) {
            Item *item = findItem(id);
            if (!item || !item->image || item->hasProperties)
                return;
            item->hasProperties = true;
            item->associationsAt = at;
            item->associationCount = count;
            item->wideIndices = wide;
        });
    }
    return true;
}

// Where each item's entry of the first iloc box lies; the first entry of an item counts.
bool HeifReader::readLocations()
{
    const BoxHeader &iloc = *meta_->iloc;
    pos_ = iloc.contentStart;
    Range range{iloc.end, 0};
    if (!readIlocLayout(range, iloc_))
        return false;
    for (std::int64_t i = 0; i < iloc_.itemCount && !range.error; ++i) {
        const std::uint64_t at = pos_;
        IlocEntry entry;
        if (!readIlocEntry(range, iloc_, entry))
            return false;
        for (std::uint32_t e = 0; e < entry.extentCount; ++e)
            readExtent(range, iloc_);
        Item *item = findItem(entry.itemId);
        if (item && !item->hasLocation && !range.error) {
            item->hasLocation = true;
            item->locationAt = at;
        }
    }
    return true;
}

// Every image must have its properties, none larger than libheif takes, and
// each HEVC image its decoder configuration. Sets the primary image's size:
// its ispe, then a clean aperture or a rotation listed after the ispe.
bool HeifReader::checkImages(const Item &primary, ProbedImage &image)
{
    for (Item &item : items_) {
        if (!item.image)
            continue;
        if (!item.hasProperties)
            return false;
        Associations indices;
        const int count = associations(item, indices);
        const bool isPrimary = &item == &primary;
        bool sized = false;
        for (int i = 0; i < count; ++i) {
            const std::uint16_t index = indices[std::size_t(i)];
            if (index > properties_.size())
                return false;
            if (index == 0)
                continue;
            const Property &property = properties_[index - 1];
            pos_ = property.contentStart;
            Range range{property.end, 0};
            if (property.type == FourCc("ispe")) {
                fullHeader(range);
                const std::uint64_t width = read(range, 4);
                const std::uint64_t height = read(range, 4);
                if (width > kMaxImageSide || height > kMaxImageSide)
                    return false;
                sized = true;
                if (isPrimary) {
                    image.pixelWidth = double(width);
                    image.pixelHeight = double(height);
                }
            } else if (sized && isPrimary && property.type == FourCc("clap")) {
                if (const std::optional<std::pair<int, int>> clap = parseClap(range)) {
                    image.pixelWidth = clap->first;
                    image.pixelHeight = clap->second;
                }
            } else if (sized && isPrimary && property.type == FourCc("irot")) {
                const std::uint64_t quarterTurns = read(range, 1) & 3;
                if (quarterTurns == 1 || quarterTurns == 3)
                    std::swap(image.pixelWidth, image.pixelHeight);
            }
        }
        if (item.type == kHvc1 && !findProperty(item, FourCc("hvcC")))
            return false;
    }
    return true;
}

// The checks libheif makes on references when it opens a file: thumbnails
// and auxiliary images (alpha, depth) must point at one image not their
// own, thumbnails never at a thumbnail met before; metadata (cdsc) must
// describe one image; a premultiplied-alpha mark (prem) must come from an
// image. Marks the Exif items that describe the primary image.
bool HeifReader::checkReferences(const Item &primary)
{
    if (!meta_->iref)
        return true;
    bool valid = true;
    forEachReference([&](const Reference &reference) {
        Item *from = findItem(reference.from);
        if (!from || !valid)
            return;
        if (from->image && reference.type == FourCc("thmb")) {
            if (reference.toCount != 1)
                valid = false;
            from->hasThumbnailReference = true;
        }
    });
    forEachReference([&](const Reference &reference) {
        Item *from = findItem(reference.from);
        if (!from || !valid)
            return;
        if (from->image && reference.type == FourCc("thmb")) {
            // Images are taken in the order of their ids: a thumbnail of an
            // image with a lower id (or of itself) that is a thumbnail too fails.
            const Item *master = findItem(firstTarget(reference));
            if (!master || !master->image || (master->hasThumbnailReference && master->id <= from->id))
                valid = false;
        } else if (from->image && reference.type == FourCc("auxl")) {
            if (!firstListedProperty(*from, FourCc("auxC")) || reference.toCount != 1) {
                valid = false;
                return;
            }
            const Item *master = findItem(firstTarget(reference));
            if (!master || !master->image || master == from)
                valid = false;
        } else if (reference.type == FourCc("cdsc")) {
            if (reference.toCount != 1) {
                valid = false;
                return;
            }
            const Item *described = findItem(firstTarget(reference));
            if (!described || !described->image)
                valid = false;
            else if (described == &primary && from->type == kExif)
                from->exifOfPrimary = true;
        } else if (reference.type == FourCc("prem") && !from->image) {
            valid = false;
        }
    });
    return valid;
}

// The file regions of the item's data, in order, as libheif gathers them on
// opening; false where it fails. Data in the idat box that lies outside it
// is left out without failing, as libheif leaves it.
bool HeifReader::itemPieces(const Item &item, std::vector<Piece> *pieces)
{
    if (!item.hasLocation)
        return false;
    // The decoder configuration comes first in memory, and counts towards
    // the limit of one item's data.
    std::uint64_t held = 0;
    if (item.type == kHvc1) {
        const Property *hvcc = firstListedProperty(item, FourCc("hvcC"));
        if (!hvcc)
            return false;
        pos_ = hvcc->contentStart;
        Range range{hvcc->end, 0};
        held = parseHvcc(range).value_or(0);
    } else if (item.type == kAv01) {
        const Property *av1c = firstListedProperty(item, FourCc("av1C"));
        if (!av1c)
            return false;
        held = av1c->end - av1c->contentStart - 4;
    }
    pos_ = item.locationAt;
    Range range{iloc_.end, 0};
    IlocEntry entry;
    if (!readIlocEntry(range, iloc_, entry))
        return false;
    for (std::uint32_t e = 0; e < entry.extentCount; ++e) {
        const Extent extent = readExtent(range, iloc_);
        if (entry.constructionMethod == 0) {
            if (kMaxItemBytes - held < extent.length)
                return false;
            if (extent.offset > kMaxFilePosition || entry.baseOffset > kMaxFilePosition ||
                extent.length > kMaxFilePosition)
                return false;
            const std::uint64_t start = extent.offset + entry.baseOffset;
            if (start + extent.length > fileSize_)
                return false;
            held += extent.length;
            if (pieces)
                pieces->push_back({start, extent.length});
        } else if (entry.constructionMethod == 1) {
            if (!meta_->idat)
                return false;
            const std::uint64_t dataStart = meta_->idat->contentStart;
            const std::uint64_t boxSize = meta_->idat->size; // header included, as libheif compares
            const std::uint64_t start = extent.offset + entry.baseOffset;
            const std::uint64_t end = dataStart + start + extent.length;
            if (kMaxItemBytes - held < extent.length || start > dataStart + boxSize ||
                extent.length > boxSize || start + extent.length > boxSize ||
                end > std::uint64_t(std::numeric_limits<std::int64_t>::max()) || end > fileSize_)
                continue;
            held += extent.length;
            if (pieces && extent.length > 0)
                pieces->push_back({dataStart + start, extent.length});
        } else {
            return false;
        }
    }
    return true;
}

// The luma bit depth of the coded image behind `image` (for a grid, an
// identity or an overlay, that of the first image it derives from, and so
// on); -1 when unknown, and when the derivations run in a circle.
int HeifReader::lumaBits(const Item &image)
{
    if (IsDerivedType(image.type)) {
        forEachReference([&](const Reference &reference) {
            Item *from = findItem(reference.from);
            if (!from || !IsDerivedType(from->type) || reference.type != FourCc("dimg") ||
                from->hasDerivation)
                return;
            from->hasDerivation = true;
            from->derivesFromNothing = reference.toCount == 0;
            if (reference.toCount > 0)
                from->derivedFrom = firstTarget(reference);
        });
    }
    std::uint32_t id = image.id;
    // Past as many steps as there are items, an item came round again.
    for (std::size_t step = 0; step <= items_.size(); ++step) {
        const Item *item = findItem(id);
        if (!item)
            return -1;
        if (IsDerivedType(item->type)) {
            if (!item->hasDerivation || item->derivesFromNothing || item->derivedFrom == id)
                return -1;
            id = item->derivedFrom;
            continue;
        }
        // The byte of the decoder configuration that holds the bit depth.
        std::uint32_t configuration = 0;
        std::uint64_t at = 0;
        if (item->type == kHvc1) {
            configuration = FourCc("hvcC");
            at = 17;
        } else if (item->type == kAv01) {
            configuration = FourCc("av1C");
            at = 2;
        } else if (item->type == kVvc1) {
            configuration = FourCc("vvcC");
            at = 4;
        } else {
            return -1;
        }
        const Property *property = findProperty(*item, configuration);
        if (!property)
            return -1;
        pos_ = property->contentStart + at;
        Range range{property->end, 0};
        const auto byte = std::uint8_t(read(range, 1));
        if (item->type == kHvc1)
            return (byte & 0x07) + 8;
        if (item->type == kAv01)
            return !(byte & 0x40) ? 8 : (byte & 0x20) ? 12 : 10;
        return (byte & 0x10) ? ((byte & 0x0E) >> 1) + 8 : 8;
    }
    return -1;
}

// Deflated content is inflated by libheif when it opens the file: a stream
// that is damaged, cut short or inflates to more than 512 MiB fails it. The
// stream is read and inflated a piece at a time and nothing is kept.
bool HeifReader::inflates(const std::vector<Piece> &pieces)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::vector<std::uint8_t> input(16 * 1024);
    std::array<std::uint8_t, 8192> output;
    std::size_t piece = 0;
    std::uint64_t pieceAt = 0;
    bool inflated = false;
    for (;;) {
        if (stream.avail_in == 0) {
            std::size_t filled = 0;
            while (filled < input.size() && piece < pieces.size()) {
                const auto count = std::size_t(
                    std::min<std::uint64_t>(input.size() - filled, pieces[piece].length - pieceAt));
                if (source_.readAt(pieces[piece].offset + pieceAt, input.data() + filled, count) != count) {
                    broken_ = true;
                    break;
                }
                filled += count;
                pieceAt += count;
                if (pieceAt == pieces[piece].length) {
                    ++piece;
                    pieceAt = 0;
                }
            }
            if (broken_)
                break;
            stream.next_in = input.data();
            stream.avail_in = uInt(filled);
        }
        const bool lastInput = piece == pieces.size();
        stream.next_out = output.data();
        stream.avail_out = uInt(output.size());
        const int result = inflate(&stream, lastInput ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            inflated = stream.total_out <= kMaxInflatedBytes;
            break;
        }
        if ((result != Z_OK && result != Z_BUF_ERROR) || stream.total_out > kMaxInflatedBytes)
            break;
        // All the input given, and nothing more comes out: the stream is cut short.
        if (lastInput && stream.avail_in == 0 && stream.avail_out == output.size())
            break;
    }
    inflateEnd(&stream);
    return inflated;
}

std::uint32_t HeifReader::firstTarget(const Reference &reference)
{
    pos_ = reference.toAt;
    Range range{reference.toAt + std::uint64_t(reference.idSize), 0};
    return std::uint32_t(read(range, reference.idSize));
}

// Copies `length` bytes from offset `at` of the data the pieces make up.
bool HeifReader::readBlock(const std::vector<Piece> &pieces, std::uint64_t at, std::uint8_t *out,
                           std::uint64_t length)
{
    for (const Piece &piece : pieces) {
        if (length == 0)
            break;
        if (at >= piece.length) {
            at -= piece.length;
            continue;
        }
        const auto count = std::size_t(std::min(length, piece.length - at));
        if (source_.readAt(piece.offset + at, out, count) != count)
            return false;
        out += count;
        length -= count;
        at = 0;
    }
    return length == 0;
}

// The resolution in an Exif item: a four-byte offset of the TIFF header from
// the end of that field (writers that put "Exif\0\0" first point past it,
// some leave it in front of an offset of 0), then the TIFF structure.
std::optional<ExifResolution> HeifReader::exifResolution(const Item &item)
{
    std::vector<Piece> pieces;
    if (!itemPieces(item, &pieces))
        return std::nullopt;
    std::uint64_t total = 0;
    for (const Piece &piece : pieces)
        total += piece.length;
    constexpr std::uint64_t kOffsetField = 4;
    if (total < kOffsetField)
        return std::nullopt;
    std::vector<std::uint8_t> head(std::size_t(std::min(total, kExifHeadBytes)));
    if (!readBlock(pieces, 0, head.data(), head.size()))
        return std::nullopt;
    const std::uint64_t offset = std::uint64_t(head[0]) << 24 | std::uint64_t(head[1]) << 16 |
                                 std::uint64_t(head[2]) << 8 | std::uint64_t(head[3]);
    if (offset > total - kOffsetField)
        return std::nullopt;
    std::uint64_t tiffAt = kOffsetField + offset;
    static constexpr std::uint8_t kIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
    std::uint8_t identifier[sizeof kIdentifier];
    // The identifier is skipped when something follows it.
    if (total - tiffAt > sizeof identifier) {
        if (tiffAt + sizeof identifier <= head.size())
            std::memcpy(identifier, head.data() + tiffAt, sizeof identifier);
        else if (!readBlock(pieces, tiffAt, identifier, sizeof identifier))
            return std::nullopt;
        if (std::memcmp(identifier, kIdentifier, sizeof identifier) == 0)
            tiffAt += sizeof identifier;
    }
    const std::uint64_t tiffLength = std::min(total - tiffAt, kMaxExifBytes);
    if (tiffAt + tiffLength <= head.size())
        return ExifReader(std::span(head).subspan(std::size_t(tiffAt), std::size_t(tiffLength))).resolution();
    std::vector<std::uint8_t> tiff(static_cast<std::size_t>(tiffLength));
    if (!readBlock(pieces, tiffAt, tiff.data(), tiff.size()))
        return std::nullopt;
    return ExifReader(tiff).resolution();
}

std::optional<ProbedImage> HeifReader::probe()
{
    // The top-level boxes up to the first that fails; the last file type
    // box and the last meta box that parse are the file's.
    Range top{std::uint64_t(std::numeric_limits<std::int64_t>::max()), 0};
    bool supported = false;
    for (int i = 0; i < kMaxTopLevelBoxes; ++i) {
        BoxHeader box;
        if (!readBox(top, box))
            break;
        if (box.type == FourCc("ftyp"))
            supported = ftypSupported_;
    }
    if (broken_ || !supported || !meta_)
        return std::nullopt;

    if (meta_->hdlr) {
        pos_ = meta_->hdlr->contentStart + 8;
        Range range{meta_->hdlr->end, 0};
        if (read(range, 4) != FourCc("pict"))
            return std::nullopt;
    }
    if (!meta_->pitm || !meta_->iprp || !meta_->iloc || !meta_->iinf)
        return std::nullopt;
    pos_ = meta_->pitm->contentStart;
    Range pitm{meta_->pitm->end, 0};
    const FullBox pitmHeader = fullHeader(pitm);
    const auto primaryId = std::uint32_t(read(pitm, pitmHeader.version == 0 ? 2 : 4));

    if (!readItems() || !readProperties() || !readLocations())
        return std::nullopt;
    const Item *primary = findItem(primaryId);
    if (!primary || !primary->image || primary->hidden)
        return std::nullopt;
    ProbedImage image;
    image.pixelWidth = image.pixelHeight = 0;
    if (!checkImages(*primary, image) || !checkReferences(*primary))
        return std::nullopt;
    // Every item's data must lie in the file, though only Exif data and
    // deflated content are read.
    for (const Item &item : items_) {
        std::vector<Piece> pieces;
        if (!itemPieces(item, item.deflated ? &pieces : nullptr) || (item.deflated && !inflates(pieces)))
            return std::nullopt;
    }
    const int bits = lumaBits(*primary);
    image.colorDepth = bits > 0 ? 3.0 * bits : 24;

    // The first Exif item (by id) describing the primary image whose data
    // holds a resolution gives it, if it is positive on both axes.
    int tried = 0;
    for (const Item &item : items_) {
        if (!item.exifOfPrimary)
            continue;
        if (tried++ == kMaxExifBlocks)
            break;
        if (const std::optional<ExifResolution> exif = exifResolution(item)) {
            if (exif->x > 0 && exif->y > 0) {
                const double factor = exif->unit == 3 ? kCentimetresPerInch : 1.0;
                image.xPixelsPerInch = exif->x * factor;
                image.yPixelsPerInch = exif->y * factor;
            }
            break;
        }
    }
    if (broken_)
        return std::nullopt;
    return image;
}

} // namespace

std::optional<ProbedImage> ProbeHeif(const ByteSource &source)
{
    return HeifReader(source).probe();
}

} // namespace pixtally
