#include "cli/measure_command.h"

#include "common/file_names.h"
#include "common/numbers.h"
#include "measure/document_readers.h"
#include "measure/image_names.h"
#include "measure/image_properties.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

#include <cstdio>

namespace pixtally::cli {

namespace {

QByteArray Number(double value)
{
    return FormatRoundTrip(value).toLatin1();
}

// A designer's file, measured by a reader process: one line per page, its
// size and area, the four pixel fields empty (a page has no pixels), then
// "page N".
QByteArray DocumentLines(const QByteArray &argument, const QString &path)
{
    const DocumentPages pages = MeasureDocument(path);
    if (pages.failure != DocumentFailure::None)
        return argument + "\tno\n";
    QByteArray lines;
    int number = 0;
    for (const DocumentPage &page : pages.pages) {
        lines += argument + "\tok\t" + Number(page.widthCm) + '\t' + Number(page.heightCm) + '\t' +
                 Number(page.widthCm * page.heightCm / 10000) + "\t\t\t\t\tpage " +
                 QByteArray::number(++number) + '\n';
    }
    return lines;
}

// The output lines of one file: the path exactly as given, whatever its
// bytes, then the verdict and the seven values. Devices, sockets and pipes
// are "no" without being opened.
QByteArray MeasureLine(const QByteArray &argument)
{
    // The argument's bytes are the file's name on disk, whatever they encode.
    if (!IsRegularFile(argument))
        return argument + "\tno\n";
    const QString path = DecodeFileName(argument);
    if (IsDocumentFileName(path))
        return DocumentLines(argument, path);
    QByteArray line = argument;
    ImageProperties p;
    if (ReadImageProperties(argument, p)) {
        line += "\tok";
        for (double value :
             {p.widthCm, p.heightCm, p.areaM2, p.pixelHeight, p.pixelWidth, p.resolution, p.colorDepth}) {
            line += '\t';
            line += Number(value);
        }
    } else {
        line += "\tno";
    }
    line += '\n';
    return line;
}

int RunMeasure(const QByteArrayList &arguments)
{
    if (arguments.isEmpty()) {
        std::fputs("pixtally-cli measure: no file given\nUsage: pixtally-cli measure FILE...\n", stderr);
        return kUsageError;
    }
    // Files are measured several at a time (reading headers mostly waits on
    // the disk) and printed in the order given, a slice at a time.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(4, QThread::idealThreadCount() * 2));
    constexpr qsizetype kSlice = 256;
    for (qsizetype first = 0; first < arguments.size(); first += kSlice) {
        const QByteArrayList slice = arguments.mid(first, kSlice);
        const QByteArrayList lines = QtConcurrent::blockingMapped(&pool, slice, MeasureLine);
        for (const QByteArray &line : lines)
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

const CliCommand kMeasureCommand{
    "measure",
    "measure FILE...",
    "Measures each file as Pixtally does when it scans a folder and prints one\n"
    "line per file, in the order given: the path, a tab, then \"no\" when the file\n"
    "is not a measurable image, or \"ok\" followed by seven tab-separated numbers:\n"
    "printed width (cm), printed height (cm), area (m\xC2\xB2), pixel height, pixel\n"
    "width, vertical resolution (pixels per inch; for a JPEG whose JFIF density\n"
    "is in dots per centimetre, that number) and colour depth (bits per pixel).\n"
    "A designer's file (named .pdf, .ai, .eps, .svg, .svgz, .cdr or .cmx) gets\n"
    "one line per page: \"ok\", the page's printed width, height and area, the\n"
    "four pixel fields empty, then a tab and \"page N\" (N from 1); \"no\" when\n"
    "its pages cannot be measured (damaged, locked by a password, or taking its\n"
    "reader longer than 10 seconds). Numbers are written with up to 17\n"
    "significant digits, so they read back exactly. A missing file is \"no\".\n"
    "Exit status 0 when every file was examined.",
    &RunMeasure,
};

} // namespace pixtally::cli
