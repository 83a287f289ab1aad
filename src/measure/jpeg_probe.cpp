#include "measure/jpeg_probe.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

namespace pixtally {

namespace {

constexpr std::size_t kMaxSegmentPayload = 65533; // a 16-bit length less its own two bytes
constexpr std::uint8_t kExifIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

struct SilentErrors : jpeg_error_mgr
{
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(static_cast<SilentErrors *>(cinfo->err)->jump, 1);
}

// Warnings (a premature end of file, stray bytes) are part of normal
// measuring of damaged files; nothing is ever printed.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// One header read: the decompressor with its error handler and a source
// manager that serves the file chunk by chunk. At the end of the file it
// inserts end-of-image markers, as libjpeg's memory source does, so the
// marker reader sees the same bytes as it would with the whole file in memory.
class HeaderRead
{
public:
    explicit HeaderRead(const ByteSource &bytes) : bytes_(bytes)
    {
        std::memset(&cinfo_, 0, sizeof cinfo_);
        std::memset(&source_, 0, sizeof source_);
        source_.init_source = [](j_decompress_ptr) {};
        source_.fill_input_buffer = &FillInputBuffer;
        source_.skip_input_data = &SkipInputData;
        source_.resync_to_restart = jpeg_resync_to_restart;
        source_.term_source = [](j_decompress_ptr) {};
    }

    // Runs libjpeg; false when it raised an error.
    bool run(JpegHeader &header)
    {
        cinfo_.err = jpeg_std_error(&errors_);
        errors_.error_exit = &ErrorExit;
        errors_.emit_message = &EmitMessage;
        errors_.output_message = &OutputMessage;
        if (setjmp(errors_.jump)) {
            jpeg_destroy_decompress(&cinfo_);
            return false;
        }
        jpeg_create_decompress(&cinfo_);
        cinfo_.client_data = this;
        cinfo_.src = &source_;
        jpeg_set_marker_processor(&cinfo_, JPEG_APP0 + 1, &ReadApp1);
        jpeg_read_header(&cinfo_, TRUE);
        header.width = static_cast<int>(cinfo_.image_width);
        header.height = static_cast<int>(cinfo_.image_height);
        header.components = cinfo_.num_components;
        header.densityUnit = cinfo_.density_unit;
        header.xDensity = cinfo_.X_density;
        header.yDensity = cinfo_.Y_density;
        jpeg_destroy_decompress(&cinfo_);
        return true;
    }

    std::span<const std::uint8_t> exifPayload() const { return {exif_.get(), exifSize_}; }

private:
    static HeaderRead &Of(j_decompress_ptr cinfo) { return *static_cast<HeaderRead *>(cinfo->client_data); }

    static boolean FillInputBuffer(j_decompress_ptr cinfo)
    {
        HeaderRead &self = Of(cinfo);
        jpeg_source_mgr &src = self.source_;
        std::size_t got = 0;
        if (!self.atEnd_) {
            if (!self.headServed_) {
                // The first chunk was read when the file was opened.
                self.headServed_ = true;
                src.next_input_byte = self.bytes_.head().data();
                got = self.bytes_.head().size();
            } else {
                if (!self.chunk_)
                    self.chunk_ = std::make_unique_for_overwrite<JOCTET[]>(self.bytes_.chunkSize());
                got = self.bytes_.readAt(self.offset_, self.chunk_.get(), self.bytes_.chunkSize());
                src.next_input_byte = self.chunk_.get();
            }
            self.offset_ += got;
        }
        if (got == 0) {
            self.atEnd_ = true;
            src.next_input_byte = kFakeEoi;
            got = sizeof kFakeEoi;
        }
        src.bytes_in_buffer = got;
        return TRUE;
    }

    static void SkipInputData(j_decompress_ptr cinfo, long count)
    {
        if (count <= 0)
            return;
        HeaderRead &self = Of(cinfo);
        jpeg_source_mgr &src = self.source_;
        auto wanted = static_cast<std::uint64_t>(count);
        if (wanted <= src.bytes_in_buffer) {
            src.next_input_byte += wanted;
            src.bytes_in_buffer -= wanted;
            return;
        }
        wanted -= src.bytes_in_buffer;
        src.bytes_in_buffer = 0;
        // Skip within the file without reading what is skipped. A skip past
        // the end leaves the reader at the end-of-image marker that the
        // next fill inserts; with the whole file in memory it would land in
        // the middle of repeated markers, and either way the next marker it
        // finds is the end of the image.
        const std::uint64_t size = self.bytes_.size();
        const std::uint64_t left = size > self.offset_ ? size - self.offset_ : 0;
        if (wanted <= left) {
            self.offset_ += wanted;
        } else {
            self.offset_ = std::max(size, self.offset_);
            self.atEnd_ = true;
        }
    }

    static int NextByte(j_decompress_ptr cinfo)
    {
        jpeg_source_mgr &src = Of(cinfo).source_;
        if (src.bytes_in_buffer == 0)
            FillInputBuffer(cinfo);
        --src.bytes_in_buffer;
        return *src.next_input_byte++;
    }

    // Consumes an APP1 segment exactly as libjpeg's own skipping does and
    // keeps the payload of the first one that is an EXIF block.
    static boolean ReadApp1(j_decompress_ptr cinfo)
    {
        HeaderRead &self = Of(cinfo);
        long length = NextByte(cinfo) << 8;
        length += NextByte(cinfo);
        length -= 2;
        if (length <= 0)
            return TRUE;
        if (self.exif_) {
            SkipInputData(cinfo, length);
            return TRUE;
        }
        std::uint8_t identifier[sizeof kExifIdentifier];
        std::size_t identified = 0;
        while (identified < sizeof identifier && static_cast<long>(identified) < length)
            identifier[identified++] = static_cast<std::uint8_t>(NextByte(cinfo));
        length -= static_cast<long>(identified);
        const bool isExif = identified == sizeof identifier &&
                            std::memcmp(identifier, kExifIdentifier, sizeof identifier) == 0;
        if (isExif)
            self.exif_.reset(new (std::nothrow) std::uint8_t[kMaxSegmentPayload]);
        if (!self.exif_) {
            SkipInputData(cinfo, length);
            return TRUE;
        }
        std::memcpy(self.exif_.get(), identifier, sizeof identifier);
        self.exifSize_ = sizeof identifier;
        jpeg_source_mgr &src = self.source_;
        while (length > 0) {
            if (src.bytes_in_buffer == 0)
                FillInputBuffer(cinfo);
            const std::size_t n =
                std::min<std::size_t>(static_cast<std::size_t>(length), src.bytes_in_buffer);
            std::memcpy(self.exif_.get() + self.exifSize_, src.next_input_byte, n);
            self.exifSize_ += n;
            src.next_input_byte += n;
            src.bytes_in_buffer -= n;
            length -= static_cast<long>(n);
        }
        return TRUE;
    }

    const ByteSource &bytes_;
    jpeg_decompress_struct cinfo_;
    SilentErrors errors_;
    jpeg_source_mgr source_;
    std::unique_ptr<JOCTET[]> chunk_;
    std::uint64_t offset_ = 0; // file offset of the next chunk
    bool headServed_ = false;
    bool atEnd_ = false;
    std::unique_ptr<std::uint8_t[]> exif_;
    std::size_t exifSize_ = 0;
};

} // namespace

std::optional<JpegHeader> ReadJpegHeader(const ByteSource &source)
{
    HeaderRead read(source);
    JpegHeader header;
    if (!read.run(header))
        return std::nullopt;
    header.exifResolution = ExifReader(ExifTiffData(read.exifPayload())).resolution();
    return header;
}

ProbedImage ProbeJpeg(const JpegHeader &header)
{
    ProbedImage image;
    image.pixelWidth = header.width;
    image.pixelHeight = header.height;
    image.colorDepth = header.components == 1 ? 8 : 24;
    const bool absoluteUnit = header.densityUnit == 1 || header.densityUnit == 2;
    if (absoluteUnit && header.xDensity > 0 && header.yDensity > 0) {
        const double factor = header.densityUnit == 2 ? kCentimetresPerInch : 1.0;
        image.xPixelsPerInch = header.xDensity * factor;
        image.yPixelsPerInch = header.yDensity * factor;
    } else if (const auto &exif = header.exifResolution; exif && exif->x > 0 && exif->y > 0) {
        const double factor = exif->unit == 3 ? kCentimetresPerInch : 1.0;
        image.xPixelsPerInch = exif->x * factor;
        image.yPixelsPerInch = exif->y * factor;
    }
    return image;
}

} // namespace pixtally
