#pragma once

#include <QSize>

namespace pixtally {

// Whether a picture of `size` (32 bits a pixel) may be decoded for a
// thumbnail: no larger than Qt's image readers allow
// (QImageReader::allocationLimit()), so that the program's own decoders
// stop where Qt's plugins stop. A damaged header may claim any size.
bool WithinDecodeLimit(QSize size);

} // namespace pixtally
