#include "thumbnails/heif_picture.h"

#include "thumbnails/decode_limit.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace pixtally {

namespace {

struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};

struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};

struct ImageRelease
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};

using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;

QSize SizeOf(const heif_image_handle *handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

QImage Decode(heif_image_handle *handle)
{
    // libheif makes the whole picture; a damaged file may claim any size.
    if (!WithinDecodeLimit(SizeOf(handle)))
        return {};
    heif_image *decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
                .code != heif_error_Ok ||
        !decoded)
        return {};
    const std::unique_ptr<heif_image, ImageRelease> image(decoded);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!plane || width <= 0 || height <= 0)
        return {};
    QImage out(width, height, QImage::Format_RGBA8888);
    if (out.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(out.scanLine(y), plane + qsizetype(stride) * y, std::size_t(width) * 4);
    return out;
}

} // namespace

struct HeifPicture::State
{
    std::unique_ptr<heif_context, ContextFree> context;
    Handle primary;
};

HeifPicture::HeifPicture(const QByteArray &nativePath)
    : nativePath_(nativePath), state_(std::make_unique<State>())
{
}

HeifPicture::~HeifPicture() = default;

bool HeifPicture::open()
{
    // Once before any other call; the measuring does the same.
    static std::once_flag initialised;
    std::call_once(initialised, [] { heif_init(nullptr); });
    // libheif is C++ underneath and can throw through its C interface when
    // a box asks for more memory than there is.
    try {
        state_->context.reset(heif_context_alloc());
        if (!state_->context ||
            heif_context_read_from_file(state_->context.get(), nativePath_.constData(), nullptr).code !=
                heif_error_Ok)
            return false;
        heif_image_handle *primary = nullptr;
        if (heif_context_get_primary_image_handle(state_->context.get(), &primary).code != heif_error_Ok ||
            !primary)
            return false;
        state_->primary.reset(primary);
        size_ = SizeOf(primary);
        // libheif makes a grid or an overlay as large as its own data says,
        // whatever size the file gives the image it makes up (a damaged
        // file of 717 bytes: 19561 x 27759 for an image of 16 x 12, gigabytes
        // and half a minute). Nothing decoded may be larger than the image.
        const int largest =
            std::max({size_.width(), size_.height(), heif_image_handle_get_ispe_width(primary),
                      heif_image_handle_get_ispe_height(primary)});
        heif_context_set_maximum_image_size_limit(state_->context.get(), largest + 1);
        return !size_.isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

QImage HeifPicture::read(QSize atLeast) const
{
    if (!state_->primary)
        return {};
    QImage thumbnail = readThumbnail(atLeast);
    if (!thumbnail.isNull())
        return thumbnail;
    try {
        return Decode(state_->primary.get());
    } catch (const std::exception &) {
        return {};
    }
}

QImage HeifPicture::readThumbnail(QSize atLeast) const
{
    if (!state_->primary)
        return {};
    try {
        heif_image_handle *primary = state_->primary.get();
        const int count = heif_image_handle_get_number_of_thumbnails(primary);
        std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
        const int listed =
            count > 0 ? heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count) : 0;
        for (int i = 0; i < listed; ++i) {
            heif_image_handle *thumbnail = nullptr;
            if (heif_image_handle_get_thumbnail(primary, ids[std::size_t(i)], &thumbnail).code !=
                    heif_error_Ok ||
                !thumbnail)
                continue;
            const Handle handle(thumbnail);
            const QSize size = SizeOf(thumbnail);
            const bool covers = size.width() >= atLeast.width() && size.height() >= atLeast.height();
            const bool sameShape = (size.width() >= size.height()) == (size_.width() >= size_.height());
            if (covers && sameShape) {
                QImage image = Decode(thumbnail);
                if (!image.isNull())
                    return image;
            }
        }
    } catch (const std::exception &) {
    }
    return {};
}

} // namespace pixtally
