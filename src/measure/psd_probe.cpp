#include "measure/psd_probe.h"

#include <algorithm>
#include <array>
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
constexpr std::uint16_t kMaxChannels = 56;

constexpr std::uint16_t kResolutionInfoId = 0x03ED;
// Horizontal resolution (16.16 fixed point), its display unit, the width's
// display unit, then the same three for the vertical axis.
constexpr std::size_t kResolutionInfoSize = 16;
// Signature, id, the shortest name (an empty Pascal string padded to two
// bytes) and the data size.
constexpr std::size_t kSmallestBlock = 12;
// One read covers a block with a short name and the ResolutionInfo data.
constexpr std::size_t kBlockWindow = 64;
// Documents carry a few dozen resources (a saved path is one); a section of
// thousands of tiny blocks is no document's, and walking it would cost a read
// each.
constexpr int kMaxBlocks = 4096;

using ResolutionInfo = std::array<std::uint8_t, kResolutionInfoSize>;

std::uint16_t U16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t U32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

bool KnownDepth(std::uint16_t depth)
{
    return depth == 1 || depth == 8 || depth == 16 || depth == 32;
}

bool KnownColorMode(std::uint16_t mode)
{
    // Bitmap, greyscale, indexed, RGB, CMYK, multichannel, duotone, Lab.
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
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

// Photoshop stores the resolution in pixels per inch whatever unit the
// document shows it in; nothing or a value below zero stores none.
double PixelsPerInch(std::uint32_t fixed)
{
    const double value = static_cast<std::int32_t>(fixed) / 65536.0;
    return value > 0 ? value : kDefaultPixelsPerInch;
}

// Bytes of the file read through a window kept from the last read, so the
// fields of one block usually cost a single read.
class WindowedReader
{
public:
    explicit WindowedReader(const ByteSource &source) : source_(source) {}

    // Moves the window to `offset`; false when not even `minimum` bytes are there.
    bool fill(std::uint64_t offset, std::uint64_t end, std::size_t minimum)
    {
        start_ = offset;
        got_ =
            source_.readAt(offset, window_, std::size_t(std::min<std::uint64_t>(kBlockWindow, end - offset)));
        return got_ >= minimum;
    }

    const std::uint8_t *window() const { return window_; }

    bool read(std::uint64_t offset, void *out, std::size_t length) const
    {
        if (offset >= start_ && offset - start_ + length <= got_) {
            std::memcpy(out, window_ + (offset - start_), length);
            return true;
        }
        return source_.readAt(offset, out, length) == length;
    }

private:
    const ByteSource &source_;
    std::uint8_t window_[kBlockWindow] = {};
    std::uint64_t start_ = 0;
    std::size_t got_ = 0;
};

// Walks the image resource blocks between `offset` and `end` up to the
// ResolutionInfo block. A block: signature, id, a Pascal name padded to an
// even length, the data size, the data padded to an even length. The walk
// ends at the first block that does not fit or does not look like one, and
// after kMaxBlocks blocks.
std::optional<ResolutionInfo> FindResolutionInfo(const ByteSource &source, std::uint64_t offset,
                                                 std::uint64_t end)
{
    WindowedReader reader(source);
    for (int block = 0; block < kMaxBlocks && offset < end && end - offset >= kSmallestBlock; ++block) {
        if (!reader.fill(offset, end, kSmallestBlock) || !KnownResourceSignature(reader.window()))
            return std::nullopt;
        const std::uint16_t id = U16(reader.window() + 4);
        const std::uint64_t nameField = (std::uint64_t(reader.window()[6]) + 2) & ~std::uint64_t(1);
        const std::uint64_t sizeAt = offset + 6 + nameField;
        std::uint8_t sizeBytes[4];
        if (sizeAt + sizeof sizeBytes > end || !reader.read(sizeAt, sizeBytes, sizeof sizeBytes))
            return std::nullopt;
        const std::uint64_t dataAt = sizeAt + sizeof sizeBytes;
        const std::uint32_t size = U32(sizeBytes);
        if (size > end - dataAt)
            return std::nullopt;
        if (id == kResolutionInfoId) {
            ResolutionInfo info;
            if (size < info.size() || !reader.read(dataAt, info.data(), info.size()))
                return std::nullopt;
            return info;
        }
        offset = dataAt + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<ProbedImage> ProbePsd(const ByteSource &source)
{
    std::uint8_t header[kHeaderSize + kSectionLengthSize];
    const std::size_t got = source.readAt(0, header, sizeof header);
    if (got < kHeaderSize || std::memcmp(header, "8BPS", 4) != 0)
        return std::nullopt;
    const std::uint16_t version = U16(header + 4);
    if (version != 1 && version != 2)
        return std::nullopt;
    const std::uint16_t channels = U16(header + 12);
    const std::uint32_t height = U32(header + 14);
    const std::uint32_t width = U32(header + 18);
    const std::uint16_t depth = U16(header + 22);
    const std::uint32_t maxSide = version == 1 ? kMaxPsdSide : kMaxPsbSide;
    if (channels < 1 || channels > kMaxChannels || width < 1 || width > maxSide || height < 1 ||
        height > maxSide || !KnownDepth(depth) || !KnownColorMode(U16(header + 24)))
        return std::nullopt;

    ProbedImage image;
    image.pixelWidth = width;
    image.pixelHeight = height;
    image.colorDepth = double(channels) * depth;
    if (got < sizeof header)
        return image;
    // The colour mode data (a palette, duotone curves) is skipped unread.
    const std::uint64_t resourcesAt = sizeof header + std::uint64_t(U32(header + kHeaderSize));
    std::uint8_t length[kSectionLengthSize];
    if (source.readAt(resourcesAt, length, sizeof length) != sizeof length)
        return image;
    const std::uint64_t firstBlock = resourcesAt + sizeof length;
    const std::uint64_t end = std::min<std::uint64_t>(firstBlock + U32(length), source.size());
    if (const std::optional<ResolutionInfo> info = FindResolutionInfo(source, firstBlock, end)) {
        image.xPixelsPerInch = PixelsPerInch(U32(info->data()));
        image.yPixelsPerInch = PixelsPerInch(U32(info->data() + 8));
    }
    return image;
}

} // namespace pixtally
