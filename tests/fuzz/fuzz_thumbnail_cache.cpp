// libFuzzer target: arbitrary bytes as an entry of the desktop's shared
// thumbnail cache (a PNG that another program may have written), read for a
// picture of a known size and time. An entry taken must have the size the
// cache asks for. Built only by scripts/fuzz.

#include "fuzz_cache_entry.h"
#include "fuzz_check.h"
#include "fuzz_input_file.h"
#include "fuzz_quiet.h"

#include "thumbnails/thumbnail_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

using namespace pixtally;

namespace {

const ThumbnailCache *g_cache = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    DropQtMessages();
    g_cache = new ThumbnailCache(FuzzInputFile::folder() + QStringLiteral("/thumbnails"));
    for (const auto flavor : {ThumbnailCache::Flavor::Normal, ThumbnailCache::Flavor::Large}) {
        if (!QDir().mkpath(QFileInfo(g_cache->entryPath(FuzzCachedPicture(), flavor)).absolutePath()))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same bytes as either flavour's entry.
    for (const auto flavor : {ThumbnailCache::Flavor::Normal, ThumbnailCache::Flavor::Large}) {
        QFile file(g_cache->entryPath(FuzzCachedPicture(), flavor));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
        file.close();

        const QImage image = g_cache->read(FuzzCachedPicture(), kFuzzCachedStamp, kFuzzCachedSize, flavor);
        if (!image.isNull()) {
            const QSize expected = ThumbnailCache::entrySize(kFuzzCachedSize, ThumbnailCache::edge(flavor));
            FUZZ_CHECK(image.width() == expected.width() && std::abs(image.height() - expected.height()) <= 1,
                       "an entry taken has the size asked for");
        }
    }
    return 0;
}
