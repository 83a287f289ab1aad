/*
 * Sets Qt's process-wide image allocation limit exactly once, however many threads call it.
 */
#include "measure/image_allocation_limit.h"

#include <QImageReader>

#include <mutex>

namespace pixtally {

void UseImageAllocationLimit()
{
    static std::once_flag set;
    std::call_once(set, [] { QImageReader::setAllocationLimit(kImageAllocationLimitMiB); });
}

} // namespace pixtally
