#include "measure/psd_layout.h"

#include "measure/read_window.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace pixtally {

namespace {

// Signature, version, six reserved bytes, channels, height, width, depth,
// colour mode; then the length of the colour mode data.
constexpr std::size_t kHeaderSize = 26;
constexpr std::size_t kSectionLengthSize = 4;
// The largest documents each version can hold.
constexpr std::uint32_t kMaxPsdSide = 30000;
constexpr std::uint32_t kMaxPsbSide = 300000;
constexpr int kMaxChannels = 56;

constexpr std::uint16_t kResolutionInfoId = 0x03ED;
// Horizontal resolution (16.16 fixed point), its display unit, the width's
// display unit, then the same three for the vertical axis.
constexpr std::size_t kResolutionInfoSize = 16;
constexpr std::size_t kVerticalResolutionAt = 8;

constexpr std::uint16_t kThumbnailId = 0x040C;
// Format, width, height, row bytes, total size, compressed size, bits per
// pixel, planes; then the JPEG.
constexpr std::uint32_t kThumbnailHeaderSize = 28;
constexpr std::uint32_t kJpegThumbnailFormat = 1;

// Signature, id, the shortest name (an empty Pascal string padded to two
// bytes) and the data size.
constexpr std::size_t kSmallestBlock = 12;
// One read covers a block with a short name and the ResolutionInfo data.
constexpr std::size_t kBlockWindow = 64;
// Documents carry a few dozen resources (a saved path is one); a section of
// thousands of tiny blocks is no document's, and walking it would cost a read
// each.
constexpr int kMaxBlocks = 4096;

std::uint16_t U16(const std::uint8_t *p)
{
    return qFromBigEndian<quint16>(p);
}

std::uint32_t U32(const std::uint8_t *p)
{
    return qFromBigEndian<quint32>(p);
}

bool KnownDepth(int depth)
{
    return depth == 1 || depth == 8 || depth == 16 || depth == 32;
}

bool KnownColorMode(int mode)
{
    switch (mode) {
    case PsdLayout::Bitmap:
    case PsdLayout::Grey:
    case PsdLayout::Indexed:
    case PsdLayout::Rgb:
    case PsdLayout::Cmyk:
    case PsdLayout::Multichannel:
    case PsdLayout::Duotone:
    case PsdLayout::Lab:
        return true;
    default:
        return false;
    }
}

bool KnownResourceSignature(const std::uint8_t *p)
{
    // Photoshop's own, and those other Adobe programs wrote into the section.
    for (const char *signature : {"8BIM", "MeSa", "AgHg", "PHUT", "DCSR"}) {
        if (std::memcmp(p, signature, 4) == 0)
            return true;
    }
    return false;
}

double FixedPoint(const std::uint8_t *p)
{
    return static_cast<std::int32_t>(U32(p)) / 65536.0;
}

} // namespace

std::optional<PsdLayout> PsdLayout::Read(const ByteSource &source)
{
    std::uint8_t header[kHeaderSize + kSectionLengthSize];
    const std::size_t got = source.readAt(0, header, sizeof header);
    if (got < kHeaderSize || std::memcmp(header, "8BPS", 4) != 0)
        return std::nullopt;
    PsdLayout layout(source);
    layout.version_ = U16(header + 4);
    if (layout.version_ != 1 && layout.version_ != 2)
        return std::nullopt;
    layout.channels_ = U16(header + 12);
    layout.height_ = U32(header + 14);
    layout.width_ = U32(header + 18);
    layout.depth_ = U16(header + 22);
    layout.colorMode_ = U16(header + 24);
    const std::uint32_t maxSide = layout.version_ == 1 ? kMaxPsdSide : kMaxPsbSide;
    if (layout.channels_ < 1 || layout.channels_ > kMaxChannels || layout.width_ < 1 ||
        layout.width_ > maxSide || layout.height_ < 1 || layout.height_ > maxSide ||
        !KnownDepth(layout.depth_) || !KnownColorMode(layout.colorMode_))
        return std::nullopt;
    if (got < sizeof header)
        return layout;

    layout.colorModeData_ = PsdSection{sizeof header, U32(header + kHeaderSize)};
    const std::uint64_t resourcesAt = layout.colorModeData_->offset + layout.colorModeData_->length;
    std::uint8_t length[kSectionLengthSize];
    if (source.readAt(resourcesAt, length, sizeof length) == sizeof length)
        layout.resources_ = PsdSection{resourcesAt + sizeof length, U32(length)};
    return layout;
}

// A block: signature, id, a Pascal name padded to an even length, the data
// size, the data padded to an even length. The first block with `id`
// counts, whole or not.
std::optional<PsdLayout::Resource> PsdLayout::findResource(std::uint16_t id, ReadWindow &window) const
{
    if (!resources_)
        return std::nullopt;
    std::uint64_t offset = resources_->offset;
    const std::uint64_t end = std::min(offset + resources_->length, source_->size());
    for (int block = 0; block < kMaxBlocks && offset < end && end - offset >= kSmallestBlock; ++block) {
        std::uint8_t head[kSmallestBlock];
        if (!window.read(offset, head, sizeof head) || !KnownResourceSignature(head))
            return std::nullopt;
        const std::uint64_t nameField = (std::uint64_t(head[6]) + 2) & ~std::uint64_t(1);
        const std::uint64_t sizeAt = offset + 6 + nameField;
        std::uint8_t sizeBytes[4];
        if (sizeAt + sizeof sizeBytes > end || !window.read(sizeAt, sizeBytes, sizeof sizeBytes))
            return std::nullopt;
        const std::uint64_t dataAt = sizeAt + sizeof sizeBytes;
        const std::uint32_t size = U32(sizeBytes);
        if (size > end - dataAt)
            return std::nullopt;
        if (U16(head + 4) == id)
            return Resource{dataAt, size};
        offset = dataAt + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<PsdResolution> PsdLayout::resolution() const
{
    ReadWindow window(*source_, kBlockWindow);
    const std::optional<Resource> resource = findResource(kResolutionInfoId, window);
    std::uint8_t info[kResolutionInfoSize];
    if (!resource || resource->size < sizeof info || !window.read(resource->dataAt, info, sizeof info))
        return std::nullopt;
    return PsdResolution{FixedPoint(info), FixedPoint(info + kVerticalResolutionAt)};
}

std::optional<PsdThumbnail> PsdLayout::thumbnail() const
{
    // The resource lies inside the file (the walk keeps to it), so a
    // thumbnail that claims more than the file holds is never believed.
    ReadWindow window(*source_, kBlockWindow);
    const std::optional<Resource> resource = findResource(kThumbnailId, window);
    std::uint8_t header[kThumbnailHeaderSize];
    if (!resource || resource->size <= sizeof header ||
        !window.read(resource->dataAt, header, sizeof header) || U32(header) != kJpegThumbnailFormat)
        return std::nullopt;
    return PsdThumbnail{resource->dataAt + sizeof header, resource->size - kThumbnailHeaderSize,
                        U32(header + 4), U32(header + 8)};
}

std::optional<std::uint64_t> PsdLayout::imageDataOffset() const
{
    if (!resources_)
        return std::nullopt;
    // The layer and mask section, skipped by its length (8 bytes in a PSB).
    const std::uint64_t layersAt = resources_->offset + resources_->length;
    std::uint8_t length[8];
    const std::size_t lengthSize = version_ == 1 ? 4 : 8;
    if (source_->readAt(layersAt, length, lengthSize) != lengthSize)
        return std::nullopt;
    return layersAt + lengthSize + (version_ == 1 ? U32(length) : qFromBigEndian<quint64>(length));
}

} // namespace pixtally
