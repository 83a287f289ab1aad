#pragma once

// What the in-process benchmarks of the result list share: rows as a scan
// makes them, the heap in use, and a stopwatch of wall and processor time.

#include "results/result_table.h"
#include "results/row_arithmetic.h"

#include <QElapsedTimer>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace pixtally::bench {

inline size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Camera and scanner sizes as a print shop sees them: a handful of formats,
// each at a couple of resolutions.
inline ImageProperties Image(int i)
{
    static const int sizes[][3] = {{6000, 4000, 300}, {4000, 6000, 300}, {5472, 3648, 72},  {4032, 3024, 72},
                                   {3000, 2000, 300}, {1200, 1800, 300}, {2480, 3508, 300}, {1920, 1080, 96},
                                   {640, 480, 96},    {7360, 4912, 240}, {3508, 4961, 300}, {800, 600, 72}};
    const auto &size = sizes[i % (sizeof sizes / sizeof sizes[0])];
    ImageProperties image;
    image.pixelWidth = size[0];
    image.pixelHeight = size[1];
    image.resolution = size[2];
    image.colorDepth = 24;
    image.widthCm = size[0] / double(size[2]) * 2.54;
    image.heightCm = size[1] / double(size[2]) * 2.54;
    image.areaM2 = image.widthCm * image.heightCm / 10000;
    return image;
}

// The rows of a scan, in the batches it appends: one folder-name and
// folder-path text per folder, one price text per scan.
inline std::vector<std::vector<ResultRow>> ScanRows(int rows, const Settings &settings)
{
    const int filesPerFolder = 200;
    const int batch = 256;
    const QString price = QStringLiteral("50.00");
    QString folderName;
    QString folderPath;
    std::vector<std::vector<ResultRow>> batches;
    for (int i = 0; i < rows; ++i) {
        if (i % filesPerFolder == 0) {
            folderName = QStringLiteral("客户%1").arg(i / filesPerFolder, 4, 10, QLatin1Char('0'));
            folderPath = QStringLiteral("/home/operator/图片/2024 订单/") + folderName;
        }
        if (i % batch == 0)
            batches.emplace_back();
        batches.back().push_back(MakeImageRow(i + 1, Image(i), folderName,
                                              QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')),
                                              folderPath, price, settings));
    }
    return batches;
}

inline void Append(ResultTable &table, std::vector<std::vector<ResultRow>> batches)
{
    for (auto &batch : batches)
        table.appendRows(std::move(batch));
}

// Wall-clock and processor time of one step: on a shared machine the
// processor time is the steadier figure.
class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        wall_.start();
        cpu_ = CpuNow();
    }
    void report(const char *what, int rows) const
    {
        const double wall = wall_.nsecsElapsed() / 1e6;
        const double cpu = (CpuNow() - cpu_) / 1e6;
        std::printf("%-34s %8.1f ms wall %8.1f ms cpu  (%.2f us/row cpu)\n", what, wall, cpu,
                    cpu * 1e3 / rows);
    }

private:
    static qint64 CpuNow()
    {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QElapsedTimer wall_;
    qint64 cpu_ = 0;
};

} // namespace pixtally::bench
