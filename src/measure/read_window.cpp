/*
 * Serves each read from the bytes last fetched, and refetches at the asked offset only when the
 * asked range is not wholly inside them. For example, with start_ 100 and got_ 50, a 20-byte read
 * at 140 refetches from 140.
 */
#include "measure/read_window.h"

#include <algorithm>
#include <cstring>

namespace pixtally {

ReadWindow::ReadWindow(const ByteSource &source, std::size_t size)
    : source_(source), bytes_(std::max<std::size_t>(size, 1))
{
}

bool ReadWindow::read(std::uint64_t offset, void *out, std::size_t length)
{
    if (offset < start_ || offset - start_ > got_ || length > got_ - (offset - start_)) {
        start_ = offset;
        got_ =
            offset < source_.size()
                ? source_.readAt(offset, bytes_.data(),
                                 std::size_t(std::min<std::uint64_t>(bytes_.size(), source_.size() - offset)))
                : 0;
        if (length > got_)
            return false;
    }
    std::memcpy(out, bytes_.data() + (offset - start_), length);
    return true;
}

} // namespace pixtally
