#pragma once

#include "measure/byte_source.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include <jpeglib.h>

namespace pixtally {

// libjpeg-turbo's decompressor reading a file through a ByteSource, the one
// place this program sets libjpeg up. Its source manager serves the file's
// head, then reads it in chunks; at the end of the file it inserts
// end-of-image markers, as libjpeg's memory source does, so libjpeg sees the
// same bytes as with the whole file in memory, and a file cut short decodes
// as far as it goes. Errors are silent and leave by longjmp to errorJump();
// warnings (a premature end of file, stray bytes) are part of reading the
// damaged files a shop receives and are never printed. The payload of the
// first APP1 segment that is an Exif block is kept, and on request that of
// the first APP2 segment holding a multi-picture index (MPF).
class JpegDecompressor
{
public:
    // Reads `bytes`, which must outlive the decompressor, `chunkSize` bytes
    // at a time past its head.
    JpegDecompressor(const ByteSource &bytes, std::size_t chunkSize);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor &) = delete;
    JpegDecompressor &operator=(const JpegDecompressor &) = delete;

    // Creates libjpeg's decompressor; false when libjpeg cannot.
    bool create();
    // Between create() and readHeader(): keep the multi-picture index too.
    void keepMultiPictureIndex();
    // Reads the header up to the first scan; false when libjpeg rejects it.
    bool readHeader();

    jpeg_decompress_struct &info() { return cinfo_; }
    const jpeg_decompress_struct &info() const { return cinfo_; }

    // Where libjpeg leaves on an error: a caller that calls into libjpeg
    // itself sets it with setjmp first, in a function that holds no object
    // with a destructor.
    std::jmp_buf &errorJump() { return errors_.jump; }

    // True when libjpeg met damage so far (a coded image cut short or
    // corrupt, which it fills in and reads on).
    bool metDamage() const { return errors_.num_warnings > 0; }

    // "Exif\0\0" and what follows it in the first Exif APP1 segment; empty
    // when the header read met none.
    std::span<const std::uint8_t> exifPayload() const { return {exif_.bytes.get(), exif_.size}; }

    // What follows "MPF\0" in the first such APP2 segment (a TIFF-structured
    // index whose offsets count from its first byte), and where in the file
    // that first byte lies; empty when none was met or none was asked for.
    std::span<const std::uint8_t> multiPictureIndex() const { return {mpf_.bytes.get(), mpf_.size}; }
    std::uint64_t multiPictureIndexOffset() const { return mpf_.offset; }

private:
    struct Errors : jpeg_error_mgr
    {
        std::jmp_buf jump;
    };

    static void ErrorExit(j_common_ptr cinfo);
    static JpegDecompressor &Of(j_decompress_ptr cinfo);
    static boolean FillInputBuffer(j_decompress_ptr cinfo);
    static void SkipInputData(j_decompress_ptr cinfo, long count);
    static int NextByte(j_decompress_ptr cinfo);
    static boolean ReadApp1(j_decompress_ptr cinfo);
    static boolean ReadApp2(j_decompress_ptr cinfo);
    struct KeptSegment
    {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
        std::uint64_t offset = 0;
    };
    static void KeepFirstSegment(j_decompress_ptr cinfo, std::span<const std::uint8_t> identifier,
                                 bool withIdentifier, KeptSegment &kept);
    // Copies `length` bytes of the segment being read into `buffer` at `size`.
    static void CopySegment(j_decompress_ptr cinfo, long length, std::uint8_t *buffer, std::size_t &size);
    // The file offset of the next byte libjpeg will read.
    std::uint64_t position() const { return offset_ - source_.bytes_in_buffer; }

    const ByteSource &bytes_;
    std::size_t chunkSize_;
    jpeg_decompress_struct cinfo_;
    Errors errors_;
    jpeg_source_mgr source_;
    std::unique_ptr<JOCTET[]> chunk_;
    std::uint64_t offset_ = 0; // file offset of the next chunk
    bool headServed_ = false;
    bool atEnd_ = false;
    KeptSegment exif_;
    KeptSegment mpf_;
};

} // namespace pixtally
