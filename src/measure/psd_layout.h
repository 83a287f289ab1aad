#pragma once

#include "measure/byte_source.h"

#include <cstdint>
#include <optional>

namespace pixtally {

class ReadWindow;

// A stretch of the file.
struct PsdSection
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// The ResolutionInfo resource: pixels per inch on each axis, whatever unit
// the document shows them in. Zero or below when the document stores none.
struct PsdResolution
{
    double x = 0;
    double y = 0;
};

// The JPEG thumbnail Photoshop stores among the image resources (at most 160
// pixels a side), and its pixel size as the resource declares it.
struct PsdThumbnail
{
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The structure of a Photoshop document (PSD, or PSB, the large document
// format): the file header, then four sections, each found by the length of
// the one before it — the colour mode data (an indexed document's palette),
// the image resources, the layers and masks, and the merged image. The
// resources are blocks ("8BIM" and the other signatures Adobe's programs
// write, an id, a Pascal name, the data), walked one after the other from
// the section's start; the walk ends at the first block that does not fit
// the section or carries no known signature. Sections are found from a few
// short reads, whatever the size of the document.
class PsdLayout
{
public:
    enum ColorMode {
        Bitmap = 0,
        Grey = 1,
        Indexed = 2,
        Rgb = 3,
        Cmyk = 4,
        Multichannel = 7,
        Duotone = 8,
        Lab = 9
    };

    // Reads the file header through `source`, which must outlive the layout.
    // Nothing when the header is cut short or out of range: the signature,
    // version 1 or 2, 1 to 56 channels, sides of at least 1 and at most
    // 30,000 (a PSB: 300,000) pixels, a depth of 1, 8, 16 or 32 bits and a
    // known colour mode. Damage past the header only takes away what lies
    // beyond it.
    static std::optional<PsdLayout> Read(const ByteSource &source);

    int version() const { return version_; }
    int channels() const { return channels_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    int depth() const { return depth_; }
    int colorMode() const { return colorMode_; }

    // Where the colour mode data lies, as long as the header says; nothing
    // when the file ends before its length.
    std::optional<PsdSection> colorModeData() const { return colorModeData_; }

    // The ResolutionInfo resource (0x03ED); nothing when the walk does not
    // reach a whole one.
    std::optional<PsdResolution> resolution() const;

    // The JPEG thumbnail resource (0x040C) when it is one and holds more
    // than its own header.
    std::optional<PsdThumbnail> thumbnail() const;

    // Where the merged image starts (its compression field), past the layer
    // and mask section; nothing when a length on the way is missing.
    std::optional<std::uint64_t> imageDataOffset() const;

private:
    struct Resource
    {
        std::uint64_t dataAt = 0;
        std::uint32_t size = 0;
    };

    explicit PsdLayout(const ByteSource &source) : source_(&source) {}
    std::optional<Resource> findResource(std::uint16_t id, ReadWindow &window) const;

    const ByteSource *source_;
    int version_ = 1;
    int channels_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int depth_ = 0;
    int colorMode_ = 0;
    std::optional<PsdSection> colorModeData_;
    // The image resources as the section's length declares them; the walk
    // keeps to the part inside the file.
    std::optional<PsdSection> resources_;
};

} // namespace pixtally
