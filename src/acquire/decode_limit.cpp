/*
 * Compares a picture's size, at four bytes a pixel, with Qt's reader allocation limit, which is
 * given in megabytes.
 */
#include "acquire/decode_limit.h"

#include <QImageReader>

namespace pixtally {

bool WithinDecodeLimit(QSize size)
{
    if (size.isEmpty())
        return false;
    const qint64 limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes <= 0)
        return true; // no limit set
    return qint64(size.width()) * size.height() * 4 <= limitMegabytes * 1024 * 1024;
}

} // namespace pixtally
