#pragma once

#include "measure/byte_source.h"
#include "measure/heif_box_reader.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pixtally::heif {

// Item types: coded images, images derived from others, and Exif data.
inline constexpr std::uint32_t kHvc1 = FourCc("hvc1");
inline constexpr std::uint32_t kAv01 = FourCc("av01");
inline constexpr std::uint32_t kVvc1 = FourCc("vvc1");
inline constexpr std::uint32_t kGrid = FourCc("grid");
inline constexpr std::uint32_t kIden = FourCc("iden");
inline constexpr std::uint32_t kIovl = FourCc("iovl");
inline constexpr std::uint32_t kExif = FourCc("Exif");

// Coded images (hvc1, av01, vvc1) and images derived from others (grid,
// iden, iovl).
bool IsImageType(std::uint32_t type);
bool IsDerivedType(std::uint32_t type);

// An item, with what the model found for it.
struct Item : ItemInfo
{
    bool image = false;
    bool hasProperties = false; // an ipma entry
    bool wideIndices = false;
    std::uint8_t associationCount = 0;
    std::uint64_t associationsAt = 0;
    bool hasLocation = false; // an iloc entry
    std::uint64_t locationAt = 0;
    bool hasThumbnailReference = false;
    bool exifOfPrimary = false;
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

// An item's property indices, 1-based (0 names none).
using Associations = std::array<std::uint16_t, 255>;

// The items a HEIF file's meta box describes, as libheif gathers them when it
// opens the file: each item (iinf), its properties (ipco, associated by
// ipma), the references between items (iref) and where its data lies
// (iloc). Entries are read where they lie in the file when asked for, not
// copied.
class ItemModel
{
public:
    // Reads through `boxes`, whose walk found `meta`; both must outlive the model.
    ItemModel(const ByteSource &source, BoxReader &boxes, const MetaLayout &meta);

    // Reads the items, the properties and the item locations; false where
    // libheif fails. The meta box must hold iinf, iprp and iloc.
    bool read();

    // In the order of their ids.
    std::vector<Item> &items() { return items_; }
    Item *findItem(std::uint32_t id);

    // The item's property indices in the order its ipma entry lists them.
    int associations(const Item &item, Associations &indices);
    std::size_t propertyCount() const { return properties_.size(); }
    // The property of a 1-based index no larger than propertyCount().
    const Property &property(std::uint16_t index) const { return properties_[index - 1]; }
    // libheif's look-up of one property: the search ends at the first index
    // that names no property.
    const Property *findProperty(const Item &item, std::uint32_t type);
    // The first property of `type` in the item's whole list, past indices of 0.
    const Property *firstListedProperty(const Item &item, std::uint32_t type);

    // Calls onReference for each reference of the iref box.
    template <typename OnReference> void forEachReference(OnReference onReference);
    // The first item a reference points at.
    std::uint32_t firstTarget(const Reference &reference);
    // The checks libheif makes on references when it opens a file; marks
    // the Exif items that describe `primary`.
    bool checkReferences(const Item &primary);

    // The file regions of the item's data, in order, as libheif gathers them
    // on opening; false where it fails.
    bool itemPieces(const Item &item, std::vector<Piece> *pieces);
    // Every item's data lies in the file, and deflated data inflates, as
    // libheif requires of a file it opens.
    bool allDataReadable();
    // Copies `length` bytes from offset `at` of the data the pieces make up.
    bool readBlock(const std::vector<Piece> &pieces, std::uint64_t at, std::uint8_t *out,
                   std::uint64_t length);

private:
    bool readItems();
    bool readProperties();
    bool readLocations();
    bool inflates(const std::vector<Piece> &pieces);

    const ByteSource &source_;
    BoxReader &boxes_;
    const MetaLayout &meta_;
    IlocLayout iloc_;
    std::vector<Item> items_;
    std::vector<Property> properties_;
};

template <typename OnReference> void ItemModel::forEachReference(OnReference onReference)
{
    if (!meta_.iref)
        return;
    boxes_.seek(meta_.iref->contentStart);
    Range range{meta_.iref->end, 0};
    boxes_.walkIref(range, [&](const Reference &reference) {
        const std::uint64_t resume = boxes_.position();
        onReference(reference);
        boxes_.seek(resume);
    });
}

} // namespace pixtally::heif
