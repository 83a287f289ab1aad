#pragma once

#include <QSize>

namespace pixtally {

// Whether a picture of `size` (32 bits a pixel) may be decoded for a
// thumbnail: no larger than the program lets Qt's image readers make
// (kImageAllocationLimitMiB), so that its own decoders stop where Qt's
// plugins stop. A damaged header may claim any size.
bool WithinDecodeLimit(QSize size);

} // namespace pixtally
