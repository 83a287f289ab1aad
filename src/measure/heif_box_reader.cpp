/*
 * Walks the box structure of a HEIF file with a cursor that reads big-endian fields through a
 * buffered window, deciding which boxes fail by libheif's rules. readFile loops over top-level
 * boxes. readBox parses each header, bounds its content and hands it to parseContent, which
 * recurses through readChildren for container boxes. Every field goes through take, which on an
 * overrun jumps to the end of the enclosing Range and flags it, so a short box fails by its return
 * value. The last parsed file type box and top-level meta box are kept as member state for
 * readFile to return.
 */
#include "measure/heif_box_reader.h"

#include <QtEndian>

#include <limits>

namespace pixtally::heif {

namespace {

// Past these a box fails: the iloc item count, extents per iloc item, the nesting level of an
// enclosing range, the content of a box of unrecognised type, and a 64-bit box size.
constexpr std::int64_t kMaxIlocItems = 20000;
constexpr std::uint64_t kMaxExtents = 32;
constexpr int kMaxNesting = 20;
constexpr std::uint64_t kMaxUnknownBoxContent = 0x7FFFFFFF;
constexpr std::uint64_t kMaxLargeBoxSize = 0x0FFFFFFFFFFFFFFF;
// The magnitude Fraction halves its terms down to.
constexpr std::int32_t kMaxFractionValue = 0x10000;

// A bound of this reader's own, far beyond what any camera or phone writes:
// top-level boxes walked (a file has three or four).
constexpr int kMaxTopLevelBoxes = 4096;

constexpr std::size_t kWindowSize = 4096;

// A uuid box carries a 16-byte extended type after its size and type, which parseHeader skips.
constexpr std::uint32_t kUuid = FourCc("uuid");
constexpr std::uint32_t kMime = FourCc("mime");
constexpr std::uint32_t kUri = FourCc("uri ");

// A fraction reduced as libheif reduces it, so that rounding gives its numbers.
struct Fraction
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;

    // Halves both terms until the denominator lies within ±65536, then, while the denominator
    // stays above 1, until the numerator does too; each halving truncates toward zero. Example:
    // 200000/3 passes the first loop and becomes 100000/1, where denominator 1 stops the second.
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

    // Rounds half up for positive terms: 7/2 gives (7 + 1) / 2 = 4. Callers must rule out a zero
    // denominator first, as parseClap does.
    int rounded() const { return (numerator + denominator / 2) / denominator; }
};

} // namespace

// Keeps the header of the first child of each of the seven types; later duplicates and any other
// type are ignored.
void MetaLayout::note(const BoxHeader &box)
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

// The file size is taken once here; available() measures every check against it.
BoxReader::BoxReader(const ByteSource &source) : window_(source, kWindowSize), fileSize_(source.size()) {}

FileBoxes BoxReader::readFile()
{
    // The last file type box and the last meta box that parse are the file's.
    Range top{std::uint64_t(std::numeric_limits<std::int64_t>::max()), 0};
    FileBoxes boxes;
    // The top range ends at the largest int64 rather than at the file size, so the walk stops at
    // the file's end only through available() in parseHeader and readBox, or at the first box that
    // fails.
    for (int i = 0; i < kMaxTopLevelBoxes; ++i) {
        BoxHeader box;
        if (!readBox(top, box))
            break;
        // Only an ftyp box that parses updates the verdict, so the last such box wins.
        if (box.type == FourCc("ftyp"))
            boxes.supported = ftypSupported_;
    }
    // meta_ holds the last top-level meta box whose children all parsed.
    boxes.meta = meta_;
    return boxes;
}

// Checks that count bytes remain before range.end; otherwise it moves the cursor to the end and
// flags the range, so every later field in that range also fails and reads as 0. The subtraction
// needs pos_ not past range.end.
bool BoxReader::take(Range &range, std::uint64_t count)
{
    if (range.end - pos_ < count) {
        pos_ = range.end;
        range.error = true;
        return false;
    }
    return true;
}

// bytes must be 1, 2, 4 or 8: the field buffer holds at most 8.
std::uint64_t BoxReader::read(Range &range, int bytes)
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
    switch (bytes) {
    case 1:
        return field[0];
    case 2:
        return qFromBigEndian<quint16>(field);
    case 4:
        return qFromBigEndian<quint32>(field);
    default:
        return qFromBigEndian<quint64>(field);
    }
}

// A skip too long for the range flags it just as an overrunning read does.
void BoxReader::skip(Range &range, std::uint64_t count)
{
    if (take(range, count))
        pos_ += count;
}

// At range.end it returns without reading, so no flag is set; otherwise each byte goes through
// read, and reaching the end before a zero flags the range.
void BoxReader::skipString(Range &range)
{
    if (pos_ == range.end)
        return;
    for (;;) {
        const std::uint64_t byte = read(range, 1);
        if (range.error || byte == 0)
            return;
    }
}

// Consumes the whole string whatever the result, so the cursor always ends after its zero.
// Example: "deflat" ends with same true but length 6, not 7, so false; "deflates" turns same false
// at its eighth byte.
bool BoxReader::stringIs(Range &range, std::string_view text)
{
    // No string at all counts as the empty string.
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

// The version is the word's top byte and the flags its low 24 bits: 0x01000001 gives version 1,
// flags 1.
FullBox BoxReader::fullHeader(Range &range)
{
    const std::uint64_t word = read(range, 4);
    return {std::uint8_t(word >> 24), std::uint32_t(word & 0xFFFFFF)};
}

// headerSize ends at 8, 16 with a 64-bit size, 24 for uuid, or 32 for both. The available() checks
// fail at the file's end, which the top-level range alone would not catch. A size of 0 is left as
// read; readBox rejects it because it is below headerSize.
bool BoxReader::parseHeader(Range &range, BoxHeader &box)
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
bool BoxReader::readBox(Range &range, BoxHeader &box)
{
    // Nesting is checked on the enclosing range's level, so content deeper than kMaxNesting fails.
    if (!parseHeader(range, box) || box.size < box.headerSize || range.level > kMaxNesting)
        return false;
    const std::uint64_t content = box.size - box.headerSize;
    // The content must fit in both the file and the enclosing range.
    if (!available(content) || range.end - pos_ < content)
        return false;
    box.contentStart = pos_;
    box.end = pos_ + content;
    // Children get a range ending at this box's end, one level deeper, so their overruns stay
    // inside this box.
    Range inner{box.end, range.level + 1};
    const bool parsed = parseContent(box, inner);
    // Moves to the box end whatever parseContent consumed, so unread trailing bytes are skipped
    // and the next sibling starts in place.
    pos_ = box.end;
    return parsed && !broken_;
}

// With maximum -1 every child is read; a positive maximum stops after that many, leaving the rest
// unread. Children are noted in order, so MetaLayout keeps the first of each type. Any failing
// child fails the whole walk.
bool BoxReader::readChildren(Range &range, int maximum, MetaLayout *layout)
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

bool BoxReader::parseContent(const BoxHeader &box, Range &range)
{
    switch (box.type) {
    case FourCc("ftyp"):
        return parseFtyp(box, range);
    case FourCc("meta"): {
        // The meta box's version and flags are read but not checked.
        fullHeader(range);
        // Only a top-level meta box describes the file.
        const bool topLevel = range.level == 1;
        MetaLayout layout;
        const bool parsed = readChildren(range, -1, topLevel ? &layout : nullptr);
        // A meta box whose children fail leaves meta_ as it was.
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
        // The item id takes 2 bytes in version 0 and 4 otherwise; its value is not kept.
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
        // The no-op callbacks run the walks only to find whether the box fails.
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
        // irot and imir hold one byte; an empty box fails.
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
    // idat holds item data and is not parsed.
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
        // nclx needs 7 more bytes; prof and rICC pass whatever follows the type. Any other colour
        // type fails the box, as does a box shorter than the type, which reads as 0.
        const auto colourType = std::uint32_t(read(range, 4));
        if (colourType == FourCc("nclx")) {
            skip(range, 7); // primaries, transfer, matrix, full range
            return !range.error;
        }
        return colourType == FourCc("prof") || colourType == FourCc("rICC");
    }
    case FourCc("pixi"): {
        fullHeader(range);
        // The channel count gives how many one-byte depths follow; available() checks them against
        // the file before skip checks them against the range.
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
        // A box of any other type passes unless its content exceeds kMaxUnknownBoxContent.
        return box.size - box.headerSize <= kMaxUnknownBoxContent;
    }
}

bool BoxReader::parseFtyp(const BoxHeader &box, Range &range)
{
    // Only the compatible brands decide support, never the major brand skipped here.
    skip(range, 8); // major brand, minor version
    // An ftyp box without even one compatible brand fails, which ends readFile's walk.
    if (box.size <= box.headerSize + 8)
        return false;
    // A trailing partial brand is left unread: size 30 with an 8-byte header gives (30 - 8 - 8) /
    // 4 = 3 brands, and readBox skips the last 2 bytes.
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

bool BoxReader::readIlocLayout(Range &range, IlocLayout &layout)
{
    const FullBox full = fullHeader(range);
    layout.version = full.version;
    const std::uint64_t sizes = read(range, 2);
    // The 16-bit word packs four 4-bit sizes, high to low: offset, length, base offset, index.
    // Example: 0x4400 gives 4-byte offsets and lengths, with no base offset and no index.
    layout.offsetSize = int(sizes >> 12 & 0xF);
    layout.lengthSize = int(sizes >> 8 & 0xF);
    layout.baseOffsetSize = int(sizes >> 4 & 0xF);
    // Version 1 has the field too, but libheif reads no extent index there.
    layout.indexSize = full.version > 1 ? int(sizes & 0xF) : 0;
    // From version 2 the count is a signed 32-bit value, so one with its top bit set turns
    // negative, passes the limit and reads no items.
    layout.itemCount = full.version < 2 ? std::int64_t(read(range, 2)) : std::int32_t(read(range, 4));
    layout.end = range.end;
    return layout.itemCount <= kMaxIlocItems;
}

bool BoxReader::readIlocEntry(Range &range, const IlocLayout &layout, IlocEntry &entry)
{
    // Item ids take 2 bytes before version 2. The construction method, the low 4 bits of a 16-bit
    // field, exists only from version 1.
    entry.itemId = std::uint32_t(read(range, layout.version < 2 ? 2 : 4));
    entry.constructionMethod = layout.version >= 1 ? std::uint8_t(read(range, 2) & 0xF) : 0;
    read(range, 2); // data reference index: the data is always in this file
    entry.baseOffset = readSized(range, layout.baseOffsetSize);
    entry.extentCount = std::uint32_t(read(range, 2));
    // More than kMaxExtents extents fails the whole iloc box.
    return entry.extentCount <= kMaxExtents;
}

Extent BoxReader::readExtent(Range &range, const IlocLayout &layout)
{
    // The extent index is read and dropped; readSized reads nothing for sizes other than 4 or 8.
    readSized(range, layout.indexSize);
    Extent extent;
    extent.offset = readSized(range, layout.offsetSize);
    extent.length = readSized(range, layout.lengthSize);
    return extent;
}

bool BoxReader::parseIloc(Range &range)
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
        // Extents are read only to move the cursor across them.
        for (std::uint32_t e = 0; e < entry.extentCount; ++e)
            readExtent(range, layout);
    }
    return !range.error;
}

bool BoxReader::parseInfe(Range &range, ItemInfo *item)
{
    const FullBox full = fullHeader(range);
    ItemInfo found;
    // Versions 0 and 1 carry a 2-byte id and three strings. Later versions add the item type and
    // the hidden flag (bit 0 of flags), with a 4-byte id from version 3. Only a mime item's
    // content encoding is compared with "deflate".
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
    // item may be null when only the parse's success matters, as in parseContent.
    if (item)
        *item = found;
    return !range.error;
}

bool BoxReader::parseGrpl(Range &range)
{
    // Each group is a box header, a full-box word, a group id and a count of 4-byte entity ids.
    // The group's own size is not used: the cursor advances by these fields alone.
    while (pos_ != range.end) {
        BoxHeader header;
        if (!parseHeader(range, header))
            return false;
        fullHeader(range);
        if (range.error)
            return false;
        read(range, 4); // group id
        const auto entities = std::int32_t(read(range, 4));
        // Entity ids stop early at the end of the range, so an overlong count does not by itself
        // flag it.
        for (std::int32_t i = 0; i < entities && pos_ != range.end; ++i)
            read(range, 4);
    }
    return !range.error;
}

// Sums, for each non-empty NAL unit in every array, its size plus 4. Example: units of 24 and 8
// bytes give 28 + 12 = 40; a zero-size unit adds nothing.
std::optional<std::uint64_t> BoxReader::parseHvcc(Range &range)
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

std::optional<std::pair<int, int>> BoxReader::parseClap(Range &range)
{
    std::uint32_t field[8];
    // Eight 32-bit fields form four numerator and denominator pairs: width, height, horizontal
    // offset and vertical offset.
    for (std::uint32_t &value : field)
        value = std::uint32_t(read(range, 4));
    constexpr auto kMax = std::uint32_t(std::numeric_limits<std::int32_t>::max());
    // Width, height and the offsets' denominators are unsigned; the offsets
    // themselves may be negative.
    for (int i : {0, 1, 2, 3, 5, 7}) {
        if (field[i] > kMax)
            return std::nullopt;
    }
    // Each pair is reduced before rounding: a width of 1000/3 rounds to (1000 + 1) / 3 = 333.
    const Fraction width{std::int32_t(field[0]), std::int32_t(field[1])};
    const Fraction height{std::int32_t(field[2]), std::int32_t(field[3])};
    const Fraction horizontal{std::int32_t(field[4]), std::int32_t(field[5])};
    const Fraction vertical{std::int32_t(field[6]), std::int32_t(field[7])};
    // range.error is checked only after all eight fields, because every field past the end reads
    // as 0, leaving zero denominators that fail here as well.
    if (width.denominator == 0 || height.denominator == 0 || horizontal.denominator == 0 ||
        vertical.denominator == 0 || range.error)
        return std::nullopt;
    return std::pair(width.rounded(), height.rounded());
}

} // namespace pixtally::heif
