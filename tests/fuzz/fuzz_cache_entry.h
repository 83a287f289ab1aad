#pragma once

#include "thumbnails/thumbnail_cache.h"

#include <QSize>
#include <QString>

// The picture whose cache entries the thumbnail cache fuzzer reads, and for
// which make_seeds writes valid entries.
inline QString FuzzCachedPicture()
{
    return QStringLiteral("/photos/客户/IMG_0001.JPG");
}
inline constexpr pixtally::FileStamp kFuzzCachedStamp{1700000000, 123456};
inline constexpr QSize kFuzzCachedSize(640, 480);
