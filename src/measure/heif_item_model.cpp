#include "measure/heif_item_model.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace pixtally::heif {

namespace {

// Limits libheif 1.15 applies when it opens a file.
constexpr std::uint64_t kMaxItemBytes = 512 * 1024 * 1024; // one item's data as held in memory
constexpr std::uint64_t kMaxFilePosition = 0x007FFFFFFFFFFFFF;
constexpr std::uint64_t kMaxInflatedBytes = 512 * 1024 * 1024; // deflated XMP, inflated

} // namespace

bool IsImageType(std::uint32_t type)
{
    return type == kHvc1 || type == kGrid || type == kIden || type == kIovl || type == kAv01 || type == kVvc1;
}

bool IsDerivedType(std::uint32_t type)
{
    return type == kGrid || type == kIden || type == kIovl;
}

ItemModel::ItemModel(const ByteSource &source, BoxReader &boxes, const MetaLayout &meta)
    : source_(source), boxes_(boxes), meta_(meta)
{
}

bool ItemModel::read()
{
    return readItems() && readProperties() && readLocations();
}

Item *ItemModel::findItem(std::uint32_t id)
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                     [](const Item &item, std::uint32_t key) { return item.id < key; });
    return it != items_.end() && it->id == id ? &*it : nullptr;
}

// The item's property indices (1-based; 0 names none) in the order its ipma
// entry lists them.
int ItemModel::associations(const Item &item, Associations &indices)
{
    boxes_.seek(item.associationsAt);
    Range range{item.associationsAt + std::uint64_t(item.associationCount) * (item.wideIndices ? 2 : 1), 0};
    for (int i = 0; i < item.associationCount; ++i) {
        indices[std::size_t(i)] = item.wideIndices ? std::uint16_t(boxes_.read(range, 2) & 0x7FFF)
                                                   : std::uint16_t(boxes_.read(range, 1) & 0x7F);
    }
    return item.associationCount;
}

// libheif's look-up of one property: the search ends at the first index that
// names no property.
const Property *ItemModel::findProperty(const Item &item, std::uint32_t type)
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
const Property *ItemModel::firstListedProperty(const Item &item, std::uint32_t type)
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
bool ItemModel::readItems()
{
    const BoxHeader &iinf = *meta_.iinf;
    boxes_.seek(iinf.contentStart);
    Range range{iinf.end, 0};
    const FullBox full = boxes_.fullHeader(range);
    if (std::int32_t(boxes_.read(range, full.version > 0 ? 4 : 2)) == 0)
        return true;
    boxes_.forEachChild(boxes_.position(), iinf.end, [&](const BoxHeader &child) {
        if (child.type != FourCc("infe"))
            return;
        Range content{child.end, 0};
        Item item;
        if (boxes_.parseInfe(content, &item)) {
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
bool ItemModel::readProperties()
{
    const BoxHeader &iprp = *meta_.iprp;
    std::optional<BoxHeader> ipco;
    std::vector<BoxHeader> ipmas;
    boxes_.forEachChild(iprp.contentStart, iprp.end, [&](const BoxHeader &child) {
        if (child.type == FourCc("ipco") && !ipco)
            ipco = child;
        else if (child.type == FourCc("ipma") && ipmas.size() <= kMaxChildren)
            ipmas.push_back(child);
    });
    if (!ipco || ipmas.empty())
        return false;
    boxes_.forEachChild(ipco->contentStart, ipco->end, [&](const BoxHeader &child) {
        properties_.push_back({child.type, child.contentStart, child.end});
    });
    for (const BoxHeader &ipma : ipmas) {
        boxes_.seek(ipma.contentStart);
        Range range{ipma.end, 0};
        boxes_.walkIpma(range, [&](std::uint32_t id, std::uint64_t at, std::uint8_t count, bool wide) {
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
bool ItemModel::readLocations()
{
    const BoxHeader &iloc = *meta_.iloc;
    boxes_.seek(iloc.contentStart);
    Range range{iloc.end, 0};
    if (!boxes_.readIlocLayout(range, iloc_))
        return false;
    for (std::int64_t i = 0; i < iloc_.itemCount && !range.error; ++i) {
        const std::uint64_t at = boxes_.position();
        IlocEntry entry;
        if (!boxes_.readIlocEntry(range, iloc_, entry))
            return false;
        for (std::uint32_t e = 0; e < entry.extentCount; ++e)
            boxes_.readExtent(range, iloc_);
        Item *item = findItem(entry.itemId);
        if (item && !item->hasLocation && !range.error) {
            item->hasLocation = true;
            item->locationAt = at;
        }
    }
    return true;
}

// The checks libheif makes on references when it opens a file: thumbnails
// and auxiliary images (alpha, depth) must point at one image not their
// own, thumbnails never at a thumbnail met before; metadata (cdsc) must
// describe one image; a premultiplied-alpha mark (prem) must come from an
// image. Marks the Exif items that describe the primary image.
bool ItemModel::checkReferences(const Item &primary)
{
    if (!meta_.iref)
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
bool ItemModel::itemPieces(const Item &item, std::vector<Piece> *pieces)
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
        boxes_.seek(hvcc->contentStart);
        Range range{hvcc->end, 0};
        held = boxes_.parseHvcc(range).value_or(0);
    } else if (item.type == kAv01) {
        const Property *av1c = firstListedProperty(item, FourCc("av1C"));
        if (!av1c)
            return false;
        held = av1c->end - av1c->contentStart - 4;
    }
    boxes_.seek(item.locationAt);
    Range range{iloc_.end, 0};
    IlocEntry entry;
    if (!boxes_.readIlocEntry(range, iloc_, entry))
        return false;
    for (std::uint32_t e = 0; e < entry.extentCount; ++e) {
        const Extent extent = boxes_.readExtent(range, iloc_);
        if (entry.constructionMethod == 0) {
            if (kMaxItemBytes - held < extent.length)
                return false;
            if (extent.offset > kMaxFilePosition || entry.baseOffset > kMaxFilePosition ||
                extent.length > kMaxFilePosition)
                return false;
            const std::uint64_t start = extent.offset + entry.baseOffset;
            if (start + extent.length > source_.size())
                return false;
            held += extent.length;
            if (pieces)
                pieces->push_back({start, extent.length});
        } else if (entry.constructionMethod == 1) {
            if (!meta_.idat)
                return false;
            const std::uint64_t dataStart = meta_.idat->contentStart;
            const std::uint64_t boxSize = meta_.idat->size; // header included, as libheif compares
            const std::uint64_t start = extent.offset + entry.baseOffset;
            const std::uint64_t end = dataStart + start + extent.length;
            if (kMaxItemBytes - held < extent.length || start > dataStart + boxSize ||
                extent.length > boxSize || start + extent.length > boxSize ||
                end > std::uint64_t(std::numeric_limits<std::int64_t>::max()) || end > source_.size())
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

// Deflated content is inflated by libheif when it opens the file: a stream
// that is damaged, cut short or inflates to more than 512 MiB fails it. The
// stream is read and inflated a piece at a time and nothing is kept.
bool ItemModel::inflates(const std::vector<Piece> &pieces)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::vector<std::uint8_t> input(16 * 1024);
    std::array<std::uint8_t, 8192> output;
    std::size_t piece = 0;
    std::uint64_t pieceAt = 0;
    bool inflated = false;
    bool shrank = false; // the file, while it was read
    for (;;) {
        if (stream.avail_in == 0) {
            std::size_t filled = 0;
            while (filled < input.size() && piece < pieces.size()) {
                const auto count = std::size_t(
                    std::min<std::uint64_t>(input.size() - filled, pieces[piece].length - pieceAt));
                if (source_.readAt(pieces[piece].offset + pieceAt, input.data() + filled, count) != count) {
                    shrank = true;
                    break;
                }
                filled += count;
                pieceAt += count;
                if (pieceAt == pieces[piece].length) {
                    ++piece;
                    pieceAt = 0;
                }
            }
            if (shrank)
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

std::uint32_t ItemModel::firstTarget(const Reference &reference)
{
    boxes_.seek(reference.toAt);
    Range range{reference.toAt + std::uint64_t(reference.idSize), 0};
    return std::uint32_t(boxes_.read(range, reference.idSize));
}

bool ItemModel::allDataReadable()
{
    for (const Item &item : items_) {
        std::vector<Piece> pieces;
        if (!itemPieces(item, item.deflated ? &pieces : nullptr) || (item.deflated && !inflates(pieces)))
            return false;
    }
    return true;
}

bool ItemModel::readBlock(const std::vector<Piece> &pieces, std::uint64_t at, std::uint8_t *out,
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

} // namespace pixtally::heif
