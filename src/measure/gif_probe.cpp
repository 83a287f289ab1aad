/*
 * Opens a GIF through giflib with a read callback that pulls bytes from a ByteSource at a running
 * offset, then reports only the logical screen size, with a fixed depth of 8. The file is closed
 * right after its header is read.
 */
#include "measure/gif_probe.h"

#include <gif_lib.h>

namespace pixtally {

namespace {

struct GifRead
{
    const ByteSource *bytes;
    std::uint64_t offset;
};

int ReadProc(GifFileType *gif, GifByteType *out, int length)
{
    auto *read = static_cast<GifRead *>(gif->UserData);
    if (length <= 0)
        return 0;
    const std::size_t got = read->bytes->readAt(read->offset, out, static_cast<std::size_t>(length));
    // Advancing by the bytes actually read keeps the next callback contiguous even after a short
    // read.
    read->offset += got;
    return static_cast<int>(got);
}

} // namespace

std::optional<ProbedImage> ProbeGif(const ByteSource &source)
{
    GifRead read{&source, 0};
    int error = 0;
    GifFileType *gif = DGifOpen(&read, &ReadProc, &error);
    if (!gif)
        return std::nullopt;
    ProbedImage image;
    image.pixelWidth = gif->SWidth;
    image.pixelHeight = gif->SHeight;
    image.colorDepth = 8;
    DGifCloseFile(gif, &error);
    return image;
}

} // namespace pixtally
