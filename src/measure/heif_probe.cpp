#include "measure/heif_probe.h"

#include "measure/exif_reader.h"
#include "measure/heif_box_reader.h"
#include "measure/heif_item_model.h"

#include <QtEndian>

#include <cstring>
#include <optional>
#include <vector>

namespace pixtally {

namespace {

using namespace heif;

// libheif 1.15 takes no image larger than this a side.
constexpr std::uint64_t kMaxImageSide = 32768;

// Bounds of this reader's own, far beyond what any camera or phone writes:
// Exif items tried for the resolution (a file has one), bytes of one Exif
// block's TIFF structure read (a block carries a few KiB).
constexpr int kMaxExifBlocks = 16;
constexpr std::uint64_t kMaxExifBytes = 1024 * 1024;
// Read at once from an Exif block: the whole of a camera's.
constexpr std::uint64_t kExifHeadBytes = 64 * 1024;

// The size, depth and resolution of the primary image, from the file's
// boxes and items.
class HeifProbe
{
public:
    explicit HeifProbe(const ByteSource &source) : source_(source), boxes_(source) {}

    std::optional<ProbedImage> probe();
    // After probe(): see HeifExifOrientation.
    int exifOrientation() const { return turnedByBoxes_ ? 1 : exifOrientation_; }

private:
    bool checkImages(const Item &primary, ProbedImage &image);
    int lumaBits(const Item &image);
    std::optional<ExifReader> readExif(const Item &item);

    const ByteSource &source_;
    BoxReader boxes_;
    FileBoxes file_;
    std::optional<ItemModel> model_;
    bool turnedByBoxes_ = false;
    int exifOrientation_ = 1;
};

// Every image must have its properties, none larger than libheif takes, and
// each HEVC image its decoder configuration. Sets the primary image's size:
// its ispe, then a clean aperture or a rotation listed after the ispe.
bool HeifProbe::checkImages(const Item &primary, ProbedImage &image)
{
    for (Item &item : model_->items()) {
        if (!item.image)
            continue;
        if (!item.hasProperties)
            return false;
        Associations indices;
        const int count = model_->associations(item, indices);
        const bool isPrimary = &item == &primary;
        bool sized = false;
        for (int i = 0; i < count; ++i) {
            const std::uint16_t index = indices[std::size_t(i)];
            if (index > model_->propertyCount())
                return false;
            if (index == 0)
                continue;
            const Property &property = model_->property(index);
            boxes_.seek(property.contentStart);
            Range range{property.end, 0};
            if (property.type == FourCc("ispe")) {
                boxes_.fullHeader(range);
                const std::uint64_t width = boxes_.read(range, 4);
                const std::uint64_t height = boxes_.read(range, 4);
                if (width > kMaxImageSide || height > kMaxImageSide)
                    return false;
                sized = true;
                if (isPrimary) {
                    image.pixelWidth = double(width);
                    image.pixelHeight = double(height);
                }
            } else if (sized && isPrimary && property.type == FourCc("clap")) {
                if (const std::optional<std::pair<int, int>> clap = boxes_.parseClap(range)) {
                    image.pixelWidth = clap->first;
                    image.pixelHeight = clap->second;
                }
            }
            if (isPrimary && (property.type == FourCc("irot") || property.type == FourCc("imir")))
                turnedByBoxes_ = true;
            if (sized && isPrimary && property.type == FourCc("irot")) {
                const std::uint64_t quarterTurns = boxes_.read(range, 1) & 3;
                if (quarterTurns == 1 || quarterTurns == 3)
                    std::swap(image.pixelWidth, image.pixelHeight);
            }
        }
        if (item.type == kHvc1 && !model_->findProperty(item, FourCc("hvcC")))
            return false;
    }
    return true;
}

// The luma bit depth of the coded image behind `image` (for a grid, an
// identity or an overlay, that of the first image it derives from, and so
// on); -1 when unknown, and when the derivations run in a circle.
int HeifProbe::lumaBits(const Item &image)
{
    if (IsDerivedType(image.type)) {
        model_->forEachReference([&](const Reference &reference) {
            Item *from = model_->findItem(reference.from);
            if (!from || !IsDerivedType(from->type) || reference.type != FourCc("dimg") ||
                from->hasDerivation)
                return;
            from->hasDerivation = true;
            from->derivesFromNothing = reference.toCount == 0;
            if (reference.toCount > 0)
                from->derivedFrom = model_->firstTarget(reference);
        });
    }
    std::uint32_t id = image.id;
    // Past as many steps as there are items, an item came round again.
    for (std::size_t step = 0; step <= model_->items().size(); ++step) {
        const Item *item = model_->findItem(id);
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
        const Property *property = model_->findProperty(*item, configuration);
        if (!property)
            return -1;
        boxes_.seek(property->contentStart + at);
        Range range{property->end, 0};
        const auto byte = std::uint8_t(boxes_.read(range, 1));
        if (item->type == kHvc1)
            return (byte & 0x07) + 8;
        if (item->type == kAv01)
            return !(byte & 0x40) ? 8 : (byte & 0x20) ? 12 : 10;
        return (byte & 0x10) ? ((byte & 0x0E) >> 1) + 8 : 8;
    }
    return -1;
}

// The Exif data of an item: a four-byte offset of the TIFF header from the
// end of that field (writers that put "Exif\0\0" first point past it, some
// leave it in front of an offset of 0), then the TIFF structure.
std::optional<ExifReader> HeifProbe::readExif(const Item &item)
{
    std::vector<Piece> pieces;
    if (!model_->itemPieces(item, &pieces))
        return std::nullopt;
    std::uint64_t total = 0;
    for (const Piece &piece : pieces)
        total += piece.length;
    constexpr std::uint64_t kOffsetField = 4;
    if (total < kOffsetField)
        return std::nullopt;
    std::vector<std::uint8_t> head(std::size_t(std::min(total, kExifHeadBytes)));
    if (!model_->readBlock(pieces, 0, head.data(), head.size()))
        return std::nullopt;
    const std::uint64_t offset = qFromBigEndian<quint32>(head.data());
    if (offset > total - kOffsetField)
        return std::nullopt;
    std::uint64_t tiffAt = kOffsetField + offset;
    static constexpr std::uint8_t kIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
    std::uint8_t identifier[sizeof kIdentifier];
    // The identifier is skipped when something follows it.
    if (total - tiffAt > sizeof identifier) {
        if (tiffAt + sizeof identifier <= head.size())
            std::memcpy(identifier, head.data() + tiffAt, sizeof identifier);
        else if (!model_->readBlock(pieces, tiffAt, identifier, sizeof identifier))
            return std::nullopt;
        if (std::memcmp(identifier, kIdentifier, sizeof identifier) == 0)
            tiffAt += sizeof identifier;
    }
    const std::uint64_t tiffLength = std::min(total - tiffAt, kMaxExifBytes);
    if (tiffAt + tiffLength <= head.size())
        return ExifReader(std::span(head).subspan(std::size_t(tiffAt), std::size_t(tiffLength)));
    std::vector<std::uint8_t> tiff(static_cast<std::size_t>(tiffLength));
    if (!model_->readBlock(pieces, tiffAt, tiff.data(), tiff.size()))
        return std::nullopt;
    return ExifReader(tiff);
}

std::optional<ProbedImage> HeifProbe::probe()
{
    file_ = boxes_.readFile();
    if (boxes_.broken() || !file_.supported || !file_.meta)
        return std::nullopt;
    const MetaLayout &meta = *file_.meta;
    if (meta.hdlr) {
        boxes_.seek(meta.hdlr->contentStart + 8);
        Range range{meta.hdlr->end, 0};
        if (boxes_.read(range, 4) != FourCc("pict"))
            return std::nullopt;
    }
    if (!meta.pitm || !meta.iprp || !meta.iloc || !meta.iinf)
        return std::nullopt;
    boxes_.seek(meta.pitm->contentStart);
    Range pitm{meta.pitm->end, 0};
    const FullBox pitmHeader = boxes_.fullHeader(pitm);
    const auto primaryId = std::uint32_t(boxes_.read(pitm, pitmHeader.version == 0 ? 2 : 4));

    model_.emplace(source_, boxes_, meta);
    if (!model_->read())
        return std::nullopt;
    const Item *primary = model_->findItem(primaryId);
    if (!primary || !primary->image || primary->hidden)
        return std::nullopt;
    ProbedImage image;
    image.pixelWidth = image.pixelHeight = 0;
    // Every item's data must lie in the file, though only Exif data and
    // deflated content are read.
    if (!checkImages(*primary, image) || !model_->checkReferences(*primary) || !model_->allDataReadable())
        return std::nullopt;
    const int bits = lumaBits(*primary);
    image.colorDepth = bits > 0 ? 3.0 * bits : 24;

    // The first Exif item (by id) describing the primary image whose data
    // holds a resolution gives it, if it is positive on both axes. The first
    // whose data can be read gives the orientation.
    int tried = 0;
    bool oriented = false;
    for (const Item &item : model_->items()) {
        if (!item.exifOfPrimary)
            continue;
        if (tried++ == kMaxExifBlocks)
            break;
        const std::optional<ExifReader> reader = readExif(item);
        if (reader && !oriented) {
            exifOrientation_ = reader->orientation();
            oriented = true;
        }
        if (const std::optional<ExifResolution> exif = reader ? reader->resolution() : std::nullopt) {
            if (exif->x > 0 && exif->y > 0) {
                const double factor = exif->unit == 3 ? kCentimetresPerInch : 1.0;
                image.xPixelsPerInch = exif->x * factor;
                image.yPixelsPerInch = exif->y * factor;
            }
            break;
        }
    }
    if (boxes_.broken())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<ProbedImage> ProbeHeif(const ByteSource &source)
{
    return HeifProbe(source).probe();
}

int HeifExifOrientation(const ByteSource &source)
{
    HeifProbe probe(source);
    return probe.probe() ? probe.exifOrientation() : 1;
}

} // namespace pixtally
