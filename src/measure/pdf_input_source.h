#pragma once

#include "measure/byte_source.h"

#include <qpdf/InputSource.hh>

#include <string>
#include <vector>

namespace pixtally {

// Hands qpdf the bytes of a ByteSource. qpdf reads the cross-reference
// near the end of the file and then each object it is asked for, in small
// reads; a window of the last bytes read serves those, so a page tree costs
// a few reads, and the bytes qpdf never asks for (page contents, images)
// are never read.
class PdfInputSource : public InputSource
{
public:
    // Reads `source`, which must outlive this object; `name` is how qpdf's
    // messages name the file.
    PdfInputSource(const ByteSource &source, std::string name);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const &getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char *buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    // The byte at `offset` (which must lie before the end of the file)
    // through the window; false when it cannot be read.
    bool byteAt(qpdf_offset_t offset, char &byte);
    // Makes the window start at `offset`; false when nothing could be read.
    bool moveWindow(qpdf_offset_t offset);

    const ByteSource &source_;
    std::string name_;
    qpdf_offset_t size_;
    qpdf_offset_t position_ = 0;
    std::vector<char> window_;
    qpdf_offset_t windowStart_ = 0;
    qpdf_offset_t windowLength_ = 0;
};

} // namespace pixtally
