#include "support/heif_reference.h"

#include "measure/exif_reader.h"

#include <QtEndian>

#include <libheif/heif.h>

#include <memory>
#include <mutex>
#include <vector>

namespace pixtally::test {

namespace {

struct HeifRead
{
    const ByteSource *bytes;
    std::uint64_t position;
};

std::int64_t GetPosition(void *userdata)
{
    return static_cast<std::int64_t>(static_cast<HeifRead *>(userdata)->position);
}

// 0 on success: libheif wants every byte it asks for.
int Read(void *data, size_t size, void *userdata)
{
    // An empty item asks for nothing, at no address.
    if (size == 0)
        return 0;
    auto *read = static_cast<HeifRead *>(userdata);
    const std::size_t got = read->bytes->readAt(read->position, data, size);
    read->position += got;
    return got == size ? 0 : 1;
}

int Seek(std::int64_t position, void *userdata)
{
    auto *read = static_cast<HeifRead *>(userdata);
    if (position < 0 || static_cast<std::uint64_t>(position) > read->bytes->size())
        return 1;
    read->position = static_cast<std::uint64_t>(position);
    return 0;
}

// The file does not grow while it is measured: libheif asks before it
// reads a box, so a box claiming more bytes than the file holds is refused
// before anything is allocated for it.
heif_reader_grow_status WaitForFileSize(std::int64_t target, void *userdata)
{
    const auto *read = static_cast<HeifRead *>(userdata);
    return target >= 0 && static_cast<std::uint64_t>(target) <= read->bytes->size()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader kReader = {1, &GetPosition, &Read, &Seek, &WaitForFileSize};

struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};

struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};

// A HEIF Exif block starts with the offset of the TIFF header from the end
// of that field (big-endian, 32 bits); writers that put "Exif\0\0" first
// point past it, some leave it in front of an offset of 0.
std::span<const std::uint8_t> TiffOfExifBlock(std::span<const std::uint8_t> block)
{
    constexpr std::size_t kOffsetSize = 4;
    if (block.size() < kOffsetSize)
        return {};
    const std::uint64_t offset = qFromBigEndian<quint32>(block.data());
    if (offset > block.size() - kOffsetSize)
        return {};
    const std::span<const std::uint8_t> tiff = block.subspan(kOffsetSize + offset);
    const std::span<const std::uint8_t> afterIdentifier = ExifTiffData(tiff);
    return afterIdentifier.empty() ? tiff : afterIdentifier;
}

// The resolution in the first Exif block of the image that holds one.
std::optional<ExifResolution> ReadExifResolution(const heif_image_handle *handle)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, "Exif");
    if (count <= 0)
        return std::nullopt;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", ids.data(), count);
    for (int i = 0; i < listed; ++i) {
        // libheif holds the block in memory already; it was read with the boxes.
        std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(handle, ids[std::size_t(i)]));
        if (block.empty() ||
            heif_image_handle_get_metadata(handle, ids[std::size_t(i)], block.data()).code != heif_error_Ok)
            continue;
        if (const std::optional<ExifResolution> resolution = ExifReader(TiffOfExifBlock(block)).resolution())
            return resolution;
    }
    return std::nullopt;
}

std::optional<ProbedImage> ReadPrimaryImage(const ByteSource &source)
{
    // Registers the codecs libheif was built with; they are never used
    // here, but libheif expects it once before any other call.
    static std::once_flag initialised;
    std::call_once(initialised, [] { heif_init(nullptr); });

    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    HeifRead read{&source, 0};
    if (heif_context_read_from_reader(context.get(), &kReader, &read, nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok || !primary)
        return std::nullopt;
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);

    ProbedImage image;
    // The size after the file's own rotation and cropping.
    image.pixelWidth = heif_image_handle_get_width(primary);
    image.pixelHeight = heif_image_handle_get_height(primary);
    const int lumaBits = heif_image_handle_get_luma_bits_per_pixel(primary);
    image.colorDepth = lumaBits > 0 ? 3.0 * lumaBits : 24;
    if (const std::optional<ExifResolution> exif = ReadExifResolution(primary);
        exif && exif->x > 0 && exif->y > 0) {
        const double factor = exif->unit == 3 ? kCentimetresPerInch : 1.0;
        image.xPixelsPerInch = exif->x * factor;
        image.yPixelsPerInch = exif->y * factor;
    }
    return image;
}

} // namespace

std::optional<ProbedImage> ProbeHeifWithLibheif(const ByteSource &source)
{
    // libheif is C++ underneath: a box that makes it run out of memory
    // throws through its C interface. Such a file is no image to measure.
    try {
        return ReadPrimaryImage(source);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace pixtally::test
