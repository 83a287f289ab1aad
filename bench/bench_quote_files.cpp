// Measures the files a finished job leaves: saving and importing a list
// file, the text export and the Excel export, each beside the floor — the
// time to write the same bytes to the same folder with one write() call,
// once without and once with fdatasync (the atomic replacement syncs), and
// for the import also to read them with one read() call.
//
//   bench_quote_files [rows [operation [folder]]]
//
// rows defaults to 100000. operation is all (default: every figure, as
// ratios to the floor) or one of save, import, text, xlsx: that operation
// runs once and the program prints the table's heap size and the resident
// memory before and at the peak, for /usr/bin/time -v to confirm. Files go
// to a temporary folder inside `folder` (default: the current folder; a
// tmpfs would hide the disk).
//
//   bench_quote_files rows list FILE [camera|chinese]
//
// writes the list file of those rows to FILE, for timing whole commands
// that read it (bench/lists.sh). The files are named by the camera
// ("IMG_000123.JPG", the default); with `chinese` the folders and files carry
// Chinese names, as a shop's order folders do ("客户订单/2024年03月/张伟/
// 婚纱照/新娘_0001.jpg").
//
//   bench_quote_files rows decoders [camera|chinese]
//
// times, side by side on the bytes of that list, ways to decode every line
// that holds bytes above 7F (the list reader hands such a line to the
// converter unless it repeats a recent cell of its column): Qt's converter a line at a time, as the reader
// does, or over slices of many lines, then cut into lines; and glibc's iconv the same two ways. It checks
// that all four give the same texts for this list (glibc reads 24 two-byte codes as other characters than Qt
// does, none of them in these lists) and prints each one's time as a ratio to the reader's way.

#include "common/file_error.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "results/list_file.h"
#include "results/result_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <iconv.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace pixtally;

namespace {

constexpr int kRuns = 5;

size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The resident size now ("VmRSS") or its peak ("VmHWM"), in kB.
long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Lets the peak start again from the present size (Linux 4.0 on), so the
// peak of one operation is not hidden by the making of the table.
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The size columns of a handful of camera and scanner formats, in turn.
void FillSizes(ResultRow &row, int i)
{
    static const char *const sizes[][8] = {
        {"50.80", "33.87", "6000×4000", "300", "0.1721", "8.60", "50.80", "33.87"},
        {"33.87", "50.80", "4000×6000", "300", "0.1721", "8.60", "33.87", "50.80"},
        {"193.04", "128.69", "5472×3648", "72", "2.4842", "124.21", "193.04", "128.69"},
        {"10.16", "15.24", "1200×1800", "300", "0.0155", "0.77", "10.16", "15.24"},
        {"21.00", "29.70", "2480×3508", "300", "0.0624", "3.12", "21.00", "29.70"},
        {"50.80", "28.58", "1920×1080", "96", "0.1452", "7.26", "50.80", "28.58"},
    };
    const auto &size = sizes[i % 6];
    row[ColumnNumber] = QString::number(i + 1);
    row[ColumnWidth] = QString::fromUtf8(size[0]);
    row[ColumnHeight] = QString::fromUtf8(size[1]);
    row[ColumnQuantity] = QStringLiteral("1");
    row[ColumnPixelSize] = QString::fromUtf8(size[2]);
    row[ColumnResolution] = QString::fromUtf8(size[3]);
    row[ColumnColorDepth] = QStringLiteral("24");
    row[ColumnArea] = QString::fromUtf8(size[4]);
    row[ColumnUnitPrice] = QStringLiteral("50.00");
    row[ColumnAmount] = QString::fromUtf8(size[5]);
    row[ColumnWidthCm] = QString::fromUtf8(size[6]);
    row[ColumnHeightCm] = QString::fromUtf8(size[7]);
}

// Rows as a scan of a shop's order folders leaves them: 200 files a folder,
// named by the camera.
std::vector<ResultRow> CameraNamedRows(int count)
{
    std::vector<ResultRow> rows;
    rows.reserve(count);
    QString folderName;
    QString folderPath;
    for (int i = 0; i < count; ++i) {
        if (i % 200 == 0) {
            folderName = QStringLiteral("客户%1").arg(i / 200, 4, 10, QLatin1Char('0'));
            folderPath = QStringLiteral("/home/operator/图片/2024 订单/") + folderName;
        }
        ResultRow &row = rows.emplace_back();
        FillSizes(row, i);
        row[ColumnFolderName] = folderName;
        row[ColumnFileName] = QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0'));
        row[ColumnFolderPath] = folderPath;
    }
    return rows;
}

// A fixed sequence of pseudo-random numbers (a 64-bit LCG), the same on
// every machine, so the list is the same in every run.
class Picks
{
public:
    int below(int n)
    {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return int((state_ >> 33) % std::uint64_t(n));
    }
    template <typename T, size_t N> const T &from(const T (&items)[N]) { return items[below(int(N))]; }

private:
    std::uint64_t state_ = 20240301;
};

// Rows as a shop's order folders leave them when the operator names
// things: a folder per customer and month, a sub-folder per kind of order,
// 20 to 250 photos each, named after what they show in a few ways.
std::vector<ResultRow> ChineseNamedRows(int count)
{
    struct Kind
    {
        const char *folder;
        std::vector<const char *> shots;
    };
    static const Kind kinds[] = {
        {"婚纱照", {"新娘", "新郎", "合影", "外景", "内景", "精修", "敬酒"}},
        {"儿童写真", {"宝宝", "周岁", "百天", "亲子", "生日"}},
        {"证件照", {"蓝底一寸", "白底二寸", "红底", "护照", "签证"}},
        {"毕业照", {"全班合影", "个人", "老师", "操场", "礼堂"}},
        {"全家福", {"全家福", "三代同堂", "长辈", "兄弟姐妹"}},
        {"开业活动", {"开幕式", "嘉宾", "舞台", "颁奖", "剪彩"}},
        {"产品图", {"主图", "细节", "包装", "场景", "尺寸图"}},
        {"宣传海报", {"海报", "展架", "横幅", "易拉宝"}},
    };
    static const char *const customers[] = {"张伟", "王芳", "李娜",     "刘洋",     "陈静",     "杨帆",
                                            "赵磊", "黄丽", "周杰",     "吴敏",     "徐强",     "孙悦",
                                            "马超", "朱琳", "胡斌",     "郭婷",     "何平",     "林峰",
                                            "高雅", "罗军", "星光影楼", "美佳广告", "第一中学", "阳光幼儿园"};
    static const char *const separators[] = {"_", "-", " ", ""};
    static const char *const extensions[] = {".jpg", ".jpg", ".jpg", ".JPG", ".jpeg", ".png", ".tif"};
    static const char *const suffixes[] = {"", "", "", "", "", "", "（精修）", "-副本", "_调色", " 终稿"};

    Picks picks;
    std::vector<ResultRow> rows;
    rows.reserve(count);
    QString folderName;
    QString folderPath;
    const Kind *kind = nullptr;
    int left = 0;
    int month = 0;
    for (int i = 0; i < count; ++i) {
        if (left == 0) {
            kind = &picks.from(kinds);
            month = i / 4000;
            folderName = QString::fromUtf8(kind->folder);
            folderPath = QStringLiteral("/home/operator/图片/客户订单/%1年%2月/")
                             .arg(2022 + month / 12)
                             .arg(month % 12 + 1, 2, 10, QLatin1Char('0')) +
                         QString::fromUtf8(picks.from(customers)) + QLatin1Char('/') + folderName;
            left = 20 + picks.below(231);
        }
        --left;
        const QString shot = QString::fromUtf8(kind->shots[size_t(picks.below(int(kind->shots.size())))]);
        const int digits = 2 + picks.below(3);
        ResultRow &row = rows.emplace_back();
        FillSizes(row, i);
        row[ColumnFolderName] = folderName;
        row[ColumnFileName] = shot + QString::fromUtf8(picks.from(separators)) +
                              QStringLiteral("%1").arg(picks.below(2000) + 1, digits, 10, QLatin1Char('0')) +
                              QString::fromUtf8(picks.from(suffixes)) +
                              QString::fromUtf8(picks.from(extensions));
        row[ColumnFolderPath] = folderPath;
    }
    return rows;
}

// The rows of a list with the given names; nothing for an unknown kind.
std::optional<std::vector<ResultRow>> NamedRows(int count, const QByteArray &names)
{
    if (names == "camera")
        return CameraNamedRows(count);
    if (names == "chinese")
        return ChineseNamedRows(count);
    std::fprintf(stderr, "names are camera or chinese, not %s\n", names.constData());
    return std::nullopt;
}

bool HasHighBytes(QByteArrayView line)
{
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A decoded line without its line end.
QString WithoutLineEnd(QStringView line)
{
    if (line.endsWith(u'\n'))
        line.chop(1);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line.toString();
}

// The lines with bytes above 7F, each with its LF.
std::vector<QByteArrayView> HighLines(const QByteArray &bytes)
{
    std::vector<QByteArrayView> lines;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line(bytes.constData() + start, end - start);
        if (HasHighBytes(line))
            lines.push_back(line);
        start = end;
    }
    return lines;
}

// Decodes one line, or one slice ending after an LF, as UTF-16.
using SliceDecoder = std::function<QString(QByteArrayView)>;

SliceDecoder QtDecoder()
{
    auto decoder = std::make_shared<QStringDecoder>("GB18030");
    return [decoder](QByteArrayView bytes) { return decoder->decode(bytes); };
}

SliceDecoder IconvDecoder()
{
    const std::shared_ptr<void> converter(iconv_open("UTF-16LE", "GB18030"),
                                          [](void *cd) { iconv_close(cd); });
    return [converter](QByteArrayView bytes) {
        // A GB18030 sequence never makes more UTF-16 units than it has bytes.
        QString text(bytes.size(), Qt::Uninitialized);
        char *in = const_cast<char *>(bytes.data());
        size_t inLeft = size_t(bytes.size());
        char *out = reinterpret_cast<char *>(text.data());
        size_t outLeft = size_t(text.size()) * 2;
        if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == size_t(-1)) {
            std::fprintf(stderr, "iconv cannot decode the list\n");
            std::exit(1);
        }
        text.resize(text.size() - qsizetype(outLeft / 2));
        return text;
    };
}

QStringList LineByLine(const std::vector<QByteArrayView> &lines, const SliceDecoder &decode)
{
    QStringList texts;
    for (QByteArrayView line : lines)
        texts.append(WithoutLineEnd(decode(line)));
    return texts;
}

// Slices of about 64 KiB, each ending after an LF, decoded at once; then
// the lines with bytes above 7F are cut out of the text.
QStringList InSlices(const QByteArray &bytes, const SliceDecoder &decode)
{
    constexpr qsizetype kSlice = 64 * 1024;
    QStringList texts;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.lastIndexOf('\n', std::min(bytes.size(), start + kSlice) - 1) + 1;
        if (end <= start)
            end = std::min(bytes.size(), start + kSlice);
        const QString text = decode(QByteArrayView(bytes.constData() + start, end - start));
        qsizetype at = 0;
        while (start < end) {
            qsizetype lineEnd = bytes.indexOf('\n', start);
            lineEnd = lineEnd < 0 || lineEnd >= end ? end : lineEnd + 1;
            qsizetype textEnd = text.indexOf(u'\n', at);
            textEnd = textEnd < 0 ? text.size() : textEnd + 1;
            if (HasHighBytes(QByteArrayView(bytes.constData() + start, lineEnd - start)))
                texts.append(WithoutLineEnd(QStringView(text).sliced(at, textEnd - at)));
            start = lineEnd;
            at = textEnd;
        }
    }
    return texts;
}

int CompareDecoders(const QByteArray &bytes)
{
    const std::vector<QByteArrayView> lines = HighLines(bytes);
    struct Way
    {
        const char *name;
        std::function<QStringList()> decode;
    };
    const Way ways[] = {
        {"Qt, line by line (the reader's way)", [&] { return LineByLine(lines, QtDecoder()); }},
        {"Qt, slices of 64 KiB", [&] { return InSlices(bytes, QtDecoder()); }},
        {"iconv, line by line", [&] { return LineByLine(lines, IconvDecoder()); }},
        {"iconv, slices of 64 KiB", [&] { return InSlices(bytes, IconvDecoder()); }},
    };
    const QStringList expected = ways[0].decode();
    std::printf("%.1f MB, %zu lines with bytes above 7F\n", bytes.size() / 1e6, lines.size());
    // Side by side: every way once in each round, so that a busy machine
    // weighs on all of them alike.
    std::vector<std::vector<double>> times(std::size(ways));
    for (int round = 0; round < kRuns; ++round) {
        for (size_t way = 0; way < std::size(ways); ++way) {
            QElapsedTimer timer;
            timer.start();
            const QStringList texts = ways[way].decode();
            times[way].push_back(timer.nsecsElapsed() / 1e6);
            if (texts != expected) {
                std::fprintf(stderr, "%s reads other texts than %s\n", ways[way].name, ways[0].name);
                return 1;
            }
        }
    }
    double first = 0;
    for (size_t way = 0; way < std::size(ways); ++way) {
        std::sort(times[way].begin(), times[way].end());
        const double median = times[way][kRuns / 2];
        if (way == 0)
            first = median;
        std::printf("%-38s %8.1f ms  %5.2fx\n", ways[way].name, median, median / first);
    }
    return 0;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The floor: the bytes written with one write() call into a new file,
// synced to the disk or not.
void WriteOnce(const QString &path, const QByteArray &bytes, bool sync)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), bytes.size()) != bytes.size() ||
        (sync && ::fdatasync(fd) != 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ::close(fd);
}

// The floor of an import: the bytes read with one read() call.
void ReadOnce(const QString &path, QByteArray &buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) != buffer.size()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    ::close(fd);
}

// Median wall time of kRuns runs, in milliseconds.
double Median(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

[[noreturn]] void Fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

void Fail(const std::optional<FileError> &error)
{
    if (error)
        Fail(error->message());
}

struct Job
{
    Settings settings;
    ResultTable table{settings};
    ColumnWidths widths{50, 200, 200, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 0, 0};
    QString price = QStringLiteral("50.00");
    Totals totals;
    QString folder;

    QString file(const char *name) const { return folder + QLatin1Char('/') + QLatin1String(name); }

    void save() const { Fail(SaveListFile(file("job.vlf"), table, widths, price, totals)); }
    void import(ResultTable &into) const
    {
        ListFileReading reading = ReadListFile(file("job.vlf"));
        if (!reading.list)
            Fail(reading.error);
        ShowListFile(into, std::move(*reading.list));
    }
    // The quote as the window builds it for each export: copied off the table.
    Quote quote() const
    {
        return QuoteOfTable(table, widths, JobFields{price, QStringLiteral("客户"), QString(), {}}, settings);
    }
    void text() const { Fail(WriteTextExport(file("导出内容.txt"), quote())); }
    void xlsx() const { Fail(WriteXlsxExport(file("导出内容.xlsx"), quote())); }
};

void Report(const char *what, double ms, double writeFloor, double syncFloor, qint64 bytes)
{
    std::printf(
        "%-14s %9.1f ms  %6.1fx the write() floor (%7.1f ms), %6.1fx with fdatasync (%7.1f ms); %.1f MB\n",
        what, ms, ms / writeFloor, writeFloor, ms / syncFloor, syncFloor, bytes / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray operation = argc > 2 ? QByteArray(argv[2]) : QByteArray("all");
    const QString base = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::currentPath();

    if (operation == "list" || operation == "decoders") {
        const int namesArgument = operation == "list" ? 4 : 3;
        std::optional<std::vector<ResultRow>> named =
            NamedRows(rows, argc > namesArgument ? QByteArray(argv[namesArgument]) : QByteArray("camera"));
        if (!named)
            return 2;
        Settings settings;
        ResultTable table(settings);
        table.appendRows(std::move(*named));
        const Job job;
        if (operation == "decoders")
            return CompareDecoders(EncodeListFile(table, job.widths, job.price, table.updateTotals()));
        Fail(SaveListFile(base, table, job.widths, job.price, table.updateTotals()));
        return 0;
    }

    QTemporaryDir folder(base + QStringLiteral("/bench-quote-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }

    Job job;
    job.folder = folder.path();
    const size_t heapBefore = HeapInUse();
    job.table.appendRows(CameraNamedRows(rows));
    job.totals = job.table.updateTotals();
    const size_t tableHeap = HeapInUse() - heapBefore;
    std::printf("%d rows, table heap %.1f MB\n", rows, tableHeap / 1e6);

    if (operation != "all") {
        if (operation == "import")
            job.save();
        ResultTable imported(job.settings);
        malloc_trim(0);
        if (!ResetPeak())
            std::fprintf(stderr,
                         "cannot reset the peak resident size; the figure below is the whole run's\n");
        const long before = StatusKb("VmRSS:");
        if (operation == "save")
            job.save();
        else if (operation == "import")
            job.import(imported);
        else if (operation == "text")
            job.text();
        else if (operation == "xlsx")
            job.xlsx();
        else {
            std::fprintf(stderr, "unknown operation %s\n", operation.constData());
            return 2;
        }
        const long peak = StatusKb("VmHWM:");
        std::printf("%s: resident %.1f MB before, peak %.1f MB: %.1f MB above, %.2fx the table's heap\n",
                    operation.constData(), before / 1e3, peak / 1e3, (peak - before) / 1e3,
                    (peak - before) * 1e3 / double(tableHeap));
        return 0;
    }

    // The file is replaced atomically, which syncs it to the disk before the
    // rename; the second floor does the same after its one write().
    const double save = Median([&] { job.save(); });
    const QByteArray listBytes = ReadAll(job.file("job.vlf"));
    const double writeFloor = Median([&] { WriteOnce(job.file("floor.vlf"), listBytes, false); });
    const double syncFloor = Median([&] { WriteOnce(job.file("floor.vlf"), listBytes, true); });
    Report("save list", save, writeFloor, syncFloor, listBytes.size());
    const double encode = Median([&] { EncodeListFile(job.table, job.widths, job.price, job.totals); });
    std::printf("  EncodeListFile alone (the bytes in memory) %.1f ms\n", encode);

    // Each import goes into an empty table of its own; the tables are
    // destroyed after the timing.
    std::vector<std::unique_ptr<ResultTable>> imported;
    const double import = Median([&] {
        imported.push_back(std::make_unique<ResultTable>(job.settings));
        job.import(*imported.back());
    });
    imported.clear();
    QByteArray buffer(listBytes.size(), '\0');
    const double readFloor = Median([&] { ReadOnce(job.file("job.vlf"), buffer); });
    Report("import list", import, writeFloor, syncFloor, listBytes.size());
    std::printf("%-14s %9s     %6.1fx the read() floor (%7.1f ms)\n", "", "", import / readFloor, readFloor);
    const double decode = Median([&] { DecodeListFile(listBytes); });
    std::printf("  of which DecodeListFile %.1f ms\n", decode);
    std::vector<ListFile> decoded;
    for (int i = 0; i < kRuns; ++i)
        decoded.push_back(DecodeListFile(listBytes));
    const double show = Median([&] {
        imported.push_back(std::make_unique<ResultTable>(job.settings));
        ShowListFile(*imported.back(), std::move(decoded.back()));
        decoded.pop_back();
    });
    imported.clear();
    std::printf("  of which ShowListFile   %.1f ms\n", show);

    const double text = Median([&] { job.text(); });
    const QByteArray textBytes = ReadAll(job.file("导出内容.txt"));
    Report("text export", text, Median([&] { WriteOnce(job.file("floor.txt"), textBytes, false); }),
           Median([&] { WriteOnce(job.file("floor.txt"), textBytes, true); }), textBytes.size());

    const double xlsx = Median([&] { job.xlsx(); });
    const QByteArray xlsxBytes = ReadAll(job.file("导出内容.xlsx"));
    Report("xlsx export", xlsx, Median([&] { WriteOnce(job.file("floor.xlsx"), xlsxBytes, false); }),
           Median([&] { WriteOnce(job.file("floor.xlsx"), xlsxBytes, true); }), xlsxBytes.size());
    return 0;
}
