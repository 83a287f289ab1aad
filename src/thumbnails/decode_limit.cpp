/*
 * Compares a size at four bytes per pixel with the allocation limit; empty sizes never pass.
 */
#include "thumbnails/decode_limit.h"

#include "measure/image_allocation_limit.h"

namespace pixtally {

bool WithinDecodeLimit(QSize size)
{
    return !size.isEmpty() &&
           qint64(size.width()) * size.height() * 4 <= qint64(kImageAllocationLimitMiB) * 1024 * 1024;
}

} // namespace pixtally
