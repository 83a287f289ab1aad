#include "acquire/jpeg_picture.h"

#include "acquire/decode_limit.h"
#include "measure/byte_source.h"
#include "measure/exif_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace pixtally {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// libjpeg's working memory for one decode. A progressive file keeps every
// coefficient of the full picture however small the output (some 300 MB
// for 100 megapixels); past this, libjpeg gives up instead of taking what
// a damaged header claims.
constexpr long kWorkingMemory = 512L * 1024 * 1024;
const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

struct Errors : jpeg_error_mgr
{
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(static_cast<Errors *>(cinfo->err)->jump, 1);
}

// Damaged files are common in a shop's folders; nothing is printed.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

int CeilDiv(int value, int divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

// libjpeg's state with a source manager that reads the file in chunks. At the
// end of the data it hands over an end-of-image marker, so a file cut short
// decodes as far as it goes (the rest grey) instead of failing.
struct JpegPicture::State
{
    jpeg_decompress_struct cinfo;
    Errors errors;
    jpeg_source_mgr source;
    const ByteSource *bytes = nullptr;
    std::uint64_t offset = 0;
    bool created = false;
    JOCTET buffer[kReadChunk];

    static State &Of(j_decompress_ptr cinfo) { return *static_cast<State *>(cinfo->client_data); }

    static boolean Fill(j_decompress_ptr cinfo)
    {
        State &state = Of(cinfo);
        const std::size_t got = state.bytes->readAt(state.offset, state.buffer, sizeof state.buffer);
        state.offset += got;
        if (got == 0) {
            state.source.next_input_byte = kFakeEoi;
            state.source.bytes_in_buffer = sizeof kFakeEoi;
            return TRUE;
        }
        state.source.next_input_byte = state.buffer;
        state.source.bytes_in_buffer = got;
        return TRUE;
    }

    static void Skip(j_decompress_ptr cinfo, long count)
    {
        State &state = Of(cinfo);
        if (count <= 0)
            return;
        const auto skip = static_cast<std::size_t>(count);
        if (skip <= state.source.bytes_in_buffer) {
            state.source.next_input_byte += skip;
            state.source.bytes_in_buffer -= skip;
            return;
        }
        state.offset += skip - state.source.bytes_in_buffer;
        state.source.bytes_in_buffer = 0;
        state.source.next_input_byte = state.buffer;
    }

    // Each step that calls into libjpeg has its own jump target, and holds no
    // object with a destructor: libjpeg leaves by longjmp on an error.
    bool create()
    {
        if (setjmp(errors.jump))
            return false;
        jpeg_create_decompress(&cinfo);
        created = true;
        return true;
    }

    bool readHeader()
    {
        if (setjmp(errors.jump))
            return false;
        jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
        return true;
    }

    bool start(int denominator)
    {
        if (setjmp(errors.jump))
            return false;
        cinfo.scale_num = 1;
        cinfo.scale_denom = static_cast<unsigned>(denominator);
        const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        cinfo.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        return true;
    }

    bool readRows(uchar *bits, qsizetype bytesPerLine)
    {
        if (setjmp(errors.jump))
            return false;
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = bits + bytesPerLine * qsizetype(cinfo.output_scanline);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        return true;
    }
};

JpegPicture::JpegPicture(const ByteSource &source) : state_(std::make_unique<State>())
{
    State &state = *state_;
    std::memset(&state.cinfo, 0, sizeof state.cinfo);
    std::memset(&state.source, 0, sizeof state.source);
    state.bytes = &source;
    state.source.init_source = [](j_decompress_ptr) {};
    state.source.fill_input_buffer = &State::Fill;
    state.source.skip_input_data = &State::Skip;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = [](j_decompress_ptr) {};
    state.cinfo.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = &ErrorExit;
    state.errors.emit_message = &EmitMessage;
    state.errors.output_message = &OutputMessage;
    if (!state.create())
        return;
    state.cinfo.mem->max_memory_to_use = kWorkingMemory;
    state.cinfo.client_data = &state;
    state.cinfo.src = &state.source;
}

JpegPicture::~JpegPicture()
{
    if (state_->created)
        jpeg_destroy_decompress(&state_->cinfo);
}

bool JpegPicture::open()
{
    if (!state_->created || !state_->readHeader())
        return false;
    const jpeg_decompress_struct &cinfo = state_->cinfo;
    size_ = QSize(int(cinfo.image_width), int(cinfo.image_height));
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const std::span<const std::uint8_t> tiff = ExifTiffData({marker->data, marker->data_length});
        if (!tiff.empty()) {
            orientation_ = ExifReader(tiff).orientation();
            break;
        }
    }
    return !size_.isEmpty();
}

int JpegPicture::scaleDenominator(QSize full, QSize atLeast)
{
    for (const int denominator : {8, 4, 2}) {
        if (CeilDiv(full.width(), denominator) >= atLeast.width() &&
            CeilDiv(full.height(), denominator) >= atLeast.height())
            return denominator;
    }
    return 1;
}

QImage JpegPicture::read(QSize atLeast)
{
    State &state = *state_;
    if (size_.isEmpty() || !state.start(scaleDenominator(size_, atLeast)))
        return {};
    // libjpeg has worked out the scaled size; the picture of it is made only
    // when any decode may make one that large.
    const QSize output(int(state.cinfo.output_width), int(state.cinfo.output_height));
    if (!WithinDecodeLimit(output))
        return {};
    QImage image(output, QImage::Format_RGB32);
    if (image.isNull() || !state.readRows(image.bits(), image.bytesPerLine()))
        return {};
    if (state.cinfo.out_color_space == JCS_CMYK) {
        // Photoshop (an Adobe marker) stores inks inverted: 255 is no ink.
        const bool inverted = state.cinfo.saw_Adobe_marker;
        for (int y = 0; y < image.height(); ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
            const uchar *ink = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x, ink += 4) {
                int c = ink[0], m = ink[1], yellow = ink[2], k = ink[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yellow = 255 - yellow;
                    k = 255 - k;
                }
                pixel[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
            }
        }
    }
    return image;
}

} // namespace pixtally
