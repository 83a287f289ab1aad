#pragma once

#include "measure/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixtally {

// Bytes of a file read through a window kept from the last read, so the
// fields of one structure (the boxes of a HEIF meta box, a Photoshop
// resource block) usually cost a single read, and none when the window
// already holds them.
class ReadWindow
{
public:
    // A window of `size` bytes over `source`, which must outlive it.
    ReadWindow(const ByteSource &source, std::size_t size);

    // Copies `length` bytes (at most the window's size) at `offset`; false
    // when the file has fewer.
    bool read(std::uint64_t offset, void *out, std::size_t length);

private:
    const ByteSource &source_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t start_ = 0;
    std::size_t got_ = 0;
};

} // namespace pixtally
