#include "measure/jpeg_decompressor.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace pixtally {

namespace {

constexpr std::size_t kMaxSegmentPayload = 65533; // a 16-bit length less its own two bytes
constexpr std::uint8_t kExifIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint8_t kMpfIdentifier[] = {'M', 'P', 'F', 0};
const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// Nothing is printed; warnings (level -1) are counted, as libjpeg's own
// handler does, so a reader can tell a clean decode from a repaired one.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++cinfo->err->num_warnings;
}
void OutputMessage(j_common_ptr) {}

} // namespace

JpegDecompressor::JpegDecompressor(const ByteSource &bytes, std::size_t chunkSize)
    : bytes_(bytes), chunkSize_(std::max<std::size_t>(chunkSize, 1))
{
    std::memset(&cinfo_, 0, sizeof cinfo_);
    std::memset(&source_, 0, sizeof source_);
    source_.init_source = [](j_decompress_ptr) {};
    source_.fill_input_buffer = &FillInputBuffer;
    source_.skip_input_data = &SkipInputData;
    source_.resync_to_restart = jpeg_resync_to_restart;
    source_.term_source = [](j_decompress_ptr) {};
    cinfo_.err = jpeg_std_error(&errors_);
    errors_.error_exit = &ErrorExit;
    errors_.emit_message = &EmitMessage;
    errors_.output_message = &OutputMessage;
}

JpegDecompressor::~JpegDecompressor()
{
    // Safe whether or not the decompressor was ever created.
    jpeg_destroy_decompress(&cinfo_);
}

// Each step that calls into libjpeg has its own jump target, and holds no
// object with a destructor: libjpeg leaves by longjmp on an error.
bool JpegDecompressor::create()
{
    if (setjmp(errors_.jump))
        return false;
    jpeg_create_decompress(&cinfo_);
    cinfo_.client_data = this;
    cinfo_.src = &source_;
    jpeg_set_marker_processor(&cinfo_, JPEG_APP0 + 1, &ReadApp1);
    return true;
}

void JpegDecompressor::keepMultiPictureIndex()
{
    jpeg_set_marker_processor(&cinfo_, JPEG_APP0 + 2, &ReadApp2);
}

bool JpegDecompressor::readHeader()
{
    if (setjmp(errors_.jump))
        return false;
    jpeg_read_header(&cinfo_, TRUE);
    return true;
}

void JpegDecompressor::ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(static_cast<Errors *>(cinfo->err)->jump, 1);
}

JpegDecompressor &JpegDecompressor::Of(j_decompress_ptr cinfo)
{
    return *static_cast<JpegDecompressor *>(cinfo->client_data);
}

boolean JpegDecompressor::FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegDecompressor &self = Of(cinfo);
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
                self.chunk_ = std::make_unique_for_overwrite<JOCTET[]>(self.chunkSize_);
            got = self.bytes_.readAt(self.offset_, self.chunk_.get(), self.chunkSize_);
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

void JpegDecompressor::SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    JpegDecompressor &self = Of(cinfo);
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

int JpegDecompressor::NextByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr &src = Of(cinfo).source_;
    if (src.bytes_in_buffer == 0)
        FillInputBuffer(cinfo);
    --src.bytes_in_buffer;
    return *src.next_input_byte++;
}

// Consumes an APP segment exactly as libjpeg's own skipping does and keeps
// the payload of the first one that starts with `identifier` (the
// identifier itself too when asked), and where in the file what follows the
// identifier lies.
void JpegDecompressor::KeepFirstSegment(j_decompress_ptr cinfo, std::span<const std::uint8_t> identifier,
                                        bool withIdentifier, KeptSegment &kept)
{
    JpegDecompressor &self = Of(cinfo);
    const std::uint8_t lengthField[2] = {std::uint8_t(NextByte(cinfo)), std::uint8_t(NextByte(cinfo))};
    long length = long(qFromBigEndian<quint16>(lengthField)) - 2;
    if (length <= 0)
        return;
    if (kept.bytes) {
        SkipInputData(cinfo, length);
        return;
    }
    std::uint8_t head[8];
    std::size_t identified = 0;
    while (identified < identifier.size() && static_cast<long>(identified) < length)
        head[identified++] = static_cast<std::uint8_t>(NextByte(cinfo));
    length -= static_cast<long>(identified);
    const bool matches =
        identified == identifier.size() && std::memcmp(head, identifier.data(), identifier.size()) == 0;
    if (matches)
        kept.bytes.reset(new (std::nothrow) std::uint8_t[kMaxSegmentPayload]);
    if (!kept.bytes) {
        SkipInputData(cinfo, length);
        return;
    }
    if (withIdentifier) {
        std::memcpy(kept.bytes.get(), head, identified);
        kept.size = identified;
    }
    kept.offset = self.position();
    CopySegment(cinfo, length, kept.bytes.get(), kept.size);
}

boolean JpegDecompressor::ReadApp1(j_decompress_ptr cinfo)
{
    KeepFirstSegment(cinfo, kExifIdentifier, true, Of(cinfo).exif_);
    return TRUE;
}

// APP2 holds colour profiles and multi-picture indexes.
boolean JpegDecompressor::ReadApp2(j_decompress_ptr cinfo)
{
    KeepFirstSegment(cinfo, kMpfIdentifier, false, Of(cinfo).mpf_);
    return TRUE;
}

void JpegDecompressor::CopySegment(j_decompress_ptr cinfo, long length, std::uint8_t *buffer,
                                   std::size_t &size)
{
    jpeg_source_mgr &src = Of(cinfo).source_;
    while (length > 0) {
        if (src.bytes_in_buffer == 0)
            FillInputBuffer(cinfo);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), src.bytes_in_buffer);
        std::memcpy(buffer + size, src.next_input_byte, n);
        size += n;
        src.next_input_byte += n;
        src.bytes_in_buffer -= n;
        length -= static_cast<long>(n);
    }
}

} // namespace pixtally
