// libFuzzer target: arbitrary bytes as a picture on the thumbnail page. The
// cell is rendered as the page renders it (the decode at reduced size, the
// embedded thumbnails of Photoshop and HEIF files, the shared cache), in
// one of the three cell sizes, under a JPEG name or another. Whatever the
// bytes, the cell has its size and its grey border. Built only by
// scripts/fuzz.

#include "fuzz_check.h"
#include "fuzz_input_file.h"
#include "fuzz_quiet.h"

#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnail_cell.h"

#include <QCoreApplication>

using namespace pixtally;

namespace {

const FuzzInputFile *g_input = nullptr;
QString g_otherName;
const ThumbnailCache *g_cache = nullptr;

bool HasBorder(const QImage &cell)
{
    const int w = cell.width();
    const int h = cell.height();
    for (int x = 0; x < w; ++x) {
        if (cell.pixel(x, 0) != kThumbnailBorder || cell.pixel(x, h - 1) != kThumbnailBorder)
            return false;
    }
    for (int y = 0; y < h; ++y) {
        if (cell.pixel(0, y) != kThumbnailBorder || cell.pixel(w - 1, y) != kThumbnailBorder)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    DropQtMessages();
    g_input = new FuzzInputFile(QStringLiteral("picture.jpg"));
    g_otherName = g_input->linkAs(QStringLiteral("picture.dat"));
    g_cache = new ThumbnailCache(FuzzInputFile::folder() + QStringLiteral("/thumbnails"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_input->write(data, size);
    // The input's length picks the name and the cell, so that every input
    // is one render and the fuzzer still reaches every combination.
    const QString &path = size % 2 ? g_otherName : g_input->path();
    const QSize cells[] = {kSmallThumbnailCell, kMediumThumbnailCell, kLargeThumbnailCell};
    const QSize cell = cells[size / 2 % 3];
    const QImage rendered = RenderThumbnailCell(path, cell, g_cache);
    FUZZ_CHECK(rendered.size() == cell, "the cell has its size");
    FUZZ_CHECK(HasBorder(rendered), "the cell has its border");
    return 0;
}
