#include "measure/webp_probe.h"

#include <vector>

#include <webp/decode.h>

namespace pixtally {

namespace {

// The features lie in the first few dozen bytes; reading a fixed prefix
// keeps the answer independent of how the file happens to be chunked.
constexpr std::size_t kPrefixSize = 64 * 1024;

} // namespace

std::optional<ProbedImage> ProbeWebp(const ByteSource &source)
{
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), kPrefixSize));
    std::span<const std::uint8_t> prefix = source.head();
    std::vector<std::uint8_t> copy;
    if (prefix.size() >= wanted) {
        prefix = prefix.first(wanted);
    } else {
        copy.resize(wanted);
        copy.resize(source.readAt(0, copy.data(), wanted));
        prefix = copy;
    }
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(prefix.data(), prefix.size(), &features) != VP8_STATUS_OK)
        return std::nullopt;
    ProbedImage image;
    image.pixelWidth = features.width;
    image.pixelHeight = features.height;
    image.colorDepth = features.has_alpha ? 32 : 24;
    return image;
}

} // namespace pixtally
