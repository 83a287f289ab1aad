// Where the time of measuring designers' files goes: for the files of a
// list (paths ended by NUL bytes, as bench/documents.sh writes it), side by
// side in one run, each figure the median of several passes:
//
//   in process      ReadDocumentPages for every file in this process (the
//                   parsers' own cost: qpdf opening the file and its pages)
//   one reader      the same through a pool of one pixtally-reader, already
//                   started (the parsers plus a round trip a file)
//   reader start    starting a pixtally-reader and its first answer, for one
//                   tiny file
//
//   bench_document_pages LIST READER [passes]

#include "measure/document_reader.h"
#include "measure/reader_pool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace pixtally;

namespace {

double MedianMilliseconds(int passes, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < passes; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("usage: bench_document_pages LIST READER [passes]\n", stderr);
        return 2;
    }
    QFile listFile(QString::fromLocal8Bit(argv[1]));
    if (!listFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QStringList paths;
    for (const QByteArray &path : listFile.readAll().split('\0')) {
        if (!path.isEmpty())
            paths.append(QFile::decodeName(path));
    }
    const QString reader = QString::fromLocal8Bit(argv[2]);
    const int passes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const auto files = double(paths.size());

    std::size_t pages = 0;
    const double inProcess = MedianMilliseconds(passes, [&] {
        pages = 0;
        for (const QString &path : paths)
            pages += ReadDocumentPages(path).pages.size();
    });
    ReaderPool pool(reader, 1, std::chrono::milliseconds(60000));
    pool.measure(paths.first());
    const double throughReader = MedianMilliseconds(passes, [&] {
        for (const QString &path : paths)
            pool.measure(path);
    });
    const double start = MedianMilliseconds(passes, [&] {
        ReaderPool fresh(reader, 1, std::chrono::milliseconds(60000));
        fresh.measure(paths.first());
    });

    std::printf("%d files, %zu pages, median of %d passes\n", int(paths.size()), pages, passes);
    std::printf("  in process     %8.1f ms  %6.3f ms a file\n", inProcess, inProcess / files);
    std::printf("  one reader     %8.1f ms  %6.3f ms a file  %5.2f x in process\n", throughReader,
                throughReader / files, throughReader / inProcess);
    std::printf("  reader start   %8.1f ms\n", start);
    return 0;
}
