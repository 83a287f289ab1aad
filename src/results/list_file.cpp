#include "results/list_file.h"

#include "common/data_folder.h"
#include "common/gb18030_lines.h"
#include "common/gb18030_save_file.h"
#include "common/numbers.h"
#include "common/text_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

namespace pixtally {

namespace {

class ListFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ListFileTexts)
};

// The lines of a list file, handed to `out` (anything with a
// write(QStringView)) as they are made. Rows come from `rowAt`, so a table
// on screen and a list copied off it give the same bytes by the same code.
template <typename Out, typename RowAt>
void WriteListText(Out &out, qsizetype rowCount, const RowAt &rowAt, const ColumnWidths &widths,
                   const QString &unitPrice, const Totals &totals)
{
    const QStringView lineEnd = u"\r\n";
    auto line = [&](QStringView text) {
        out.write(text);
        out.write(lineEnd);
    };
    line(unitPrice);
    line(totals.files);
    line(totals.area);
    line(totals.amount);
    for (int width : widths)
        line(QString::number(width));
    for (qsizetype row = 0; row < rowCount; ++row) {
        for (const QString &cell : rowAt(row))
            line(cell);
    }
}

template <typename Out>
void WriteTableText(Out &out, const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                    const Totals &totals)
{
    const auto rowAt = [&table](qsizetype row) -> const ResultRow & { return table.row(int(row)); };
    WriteListText(out, table.rowCount(), rowAt, widths, unitPrice, totals);
}

template <typename Out> void WriteListFileText(Out &out, const ListFile &list)
{
    const auto rowAt = [&list](qsizetype row) -> const ResultRow & { return list.rows[size_t(row)]; };
    WriteListText(out, qsizetype(list.rows.size()), rowAt, list.widths, list.unitPrice, list.totals);
}

// Collects the text as bytes, encoding it a piece at a time.
class ByteCollector
{
public:
    void write(QStringView piece)
    {
        pending_ += piece;
        if (pending_.size() >= 256 * 1024)
            flush();
    }
    QByteArray finish()
    {
        flush();
        return std::move(bytes_);
    }

private:
    void flush()
    {
        bytes_ += EncodeGb18030(pending_);
        pending_.resize(0);
    }

    QString pending_;
    QByteArray bytes_;
};

} // namespace

QByteArray EncodeListFile(const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                          const Totals &totals)
{
    ByteCollector collector;
    WriteTableText(collector, table, widths, unitPrice, totals);
    return collector.finish();
}

QByteArray EncodeListFile(const ListFile &list)
{
    ByteCollector collector;
    WriteListFileText(collector, list);
    return collector.finish();
}

ListFile CopyListFile(const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                      const Totals &totals)
{
    ListFile list{unitPrice, totals, widths, {}};
    const int rows = table.rowCount();
    list.rows.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        list.rows.push_back(table.row(row));
    return list;
}

ListFileReader::ListFileReader(const QByteArray &bytes) : lines_(bytes)
{
    const auto nextText = [this] { return lines_.next() ? lines_.text() : QString(); };
    unitPrice_ = nextText();
    totals_.files = nextText();
    totals_.area = nextText();
    totals_.amount = nextText();
    for (int column = 0; column < kResultColumnCount; ++column)
        widths_[column] = ParseLeadingInt(nextText());
}

const ResultRow *ListFileReader::nextRow()
{
    if (!lines_.next())
        return nullptr;
    for (int column = 0; column < kResultColumnCount; ++column) {
        if (column > 0 && !lines_.next()) {
            for (; column < kResultColumnCount; ++column)
                row_[column] = QString();
            break;
        }
        row_[column] = recent_[column].text(lines_);
    }
    return &row_;
}

namespace {

// A cell's last eight bytes: cells of one column mostly differ there (the
// numbers, the names' digits and extensions), so most cells that are not
// the same are told apart without comparing their bytes.
std::uint64_t TailOf(QByteArrayView bytes)
{
    std::uint64_t tail = 0;
    const qsizetype size = bytes.size();
    if (size >= qsizetype(sizeof tail)) {
        std::memcpy(&tail, bytes.data() + size - qsizetype(sizeof tail), sizeof tail);
    } else {
        for (qsizetype i = 0; i < size; ++i)
            tail = tail << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return tail;
}

} // namespace

QString ListFileReader::RecentCells::text(Gb18030LineReader &lines)
{
    const QByteArrayView bytes = lines.bytes();
    const std::uint64_t tail = TailOf(bytes);
    for (const Cell &cell : cells_) {
        if (cell.tail == tail && cell.bytes.size() == bytes.size() &&
            std::memcmp(cell.bytes.data(), bytes.data(), size_t(bytes.size())) == 0)
            return cell.text;
    }
    Cell &cell = cells_[next_];
    next_ = (next_ + 1) % cells_.size();
    cell.bytes = bytes;
    cell.tail = tail;
    cell.text = lines.text();
    return cell.text;
}

ListFile DecodeListFile(const QByteArray &bytes)
{
    // Lines go straight into their places: a list of a hundred thousand rows
    // has a million and a half lines, and a list of those would cost as
    // much again as the table.
    ListFileReader reader(bytes);
    ListFile list{reader.unitPrice(), reader.totals(), reader.widths(), {}};
    // Every row but the last has fifteen line ends.
    list.rows.reserve(bytes.count('\n') / kResultColumnCount + 1);
    // A copy shares the reader's texts, so cells equal to recent ones of
    // their column share their strings.
    while (const ResultRow *row = reader.nextRow())
        list.rows.push_back(*row);
    return list;
}

std::optional<FileError> SaveListFile(const QString &path, const ResultTable &table,
                                      const ColumnWidths &widths, const QString &unitPrice,
                                      const Totals &totals)
{
    Gb18030SaveFile file(path);
    WriteTableText(file, table, widths, unitPrice, totals);
    return file.commit();
}

std::optional<FileError> SaveListFile(const QString &path, const ListFile &list)
{
    Gb18030SaveFile file(path);
    WriteListFileText(file, list);
    return file.commit();
}

namespace {

QString CannotOpenMessage(const QString &path)
{
    return ListFileTexts::tr("无法打开清单文件：%1").arg(path);
}

// A copy of the open file's bytes.
ListFileBytes ReadCopy(QFile &file)
{
    // A folder opens on Linux but cannot be read; readAll() then reports
    // nothing, so ask the file for its error.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, ListFileTexts::tr("无法读取清单文件：%1").arg(file.fileName()), nullptr};
    return {std::move(bytes), QString(), nullptr};
}

} // namespace

ListFileBytes ReadListFileBytes(const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return {std::nullopt, CannotOpenMessage(path), nullptr};
    // Pipes, folders and empty files are not mapped; they are read, or
    // found unreadable, as a copy.
    const qint64 size = file->size();
    if (size > 0) {
        if (const uchar *data = file->map(0, size)) {
            const auto *bytes = reinterpret_cast<const char *>(data);
            return {QByteArray::fromRawData(bytes, qsizetype(size)), QString(), std::move(file)};
        }
    }
    return ReadCopy(*file);
}

ListFileReading ReadListFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, CannotOpenMessage(path)};
    ListFileBytes read = ReadCopy(file);
    if (!read.bytes)
        return {std::nullopt, std::move(read.error)};
    return {DecodeListFile(*read.bytes), QString()};
}

std::optional<ListFileHeader> ReadListFileHeader(const QString &path)
{
    // The totals are the fourth line; a damaged file whose first lines run
    // on for megabytes is read no further than this.
    constexpr qint64 kLimit = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kLimit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    qsizetype end = -1;
    for (int line = 0; line < 4; ++line) {
        end = bytes.indexOf('\n', end + 1);
        if (end < 0)
            break;
    }
    if (end >= 0)
        bytes.truncate(end + 1);
    ListFile header = DecodeListFile(bytes);
    return ListFileHeader{std::move(header.unitPrice), std::move(header.totals)};
}

std::optional<qsizetype> CountListFileRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Counted in chunks: a list of a hundred thousand rows is never held
    // in memory to learn how long it is.
    qsizetype lines = 0;
    char last = '\n';
    QByteArray chunk;
    for (;;) {
        chunk = file.read(1 << 20);
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (chunk.isEmpty())
            break;
        lines += chunk.count('\n');
        last = chunk.back();
    }
    if (last != '\n')
        ++lines; // a last line without its line end
    constexpr qsizetype kHeaderLines = 4 + kResultColumnCount;
    return lines <= kHeaderLines ? 0 : (lines - kHeaderLines + kResultColumnCount - 1) / kResultColumnCount;
}

void ShowListFile(ResultTable &table, ListFile list)
{
    table.clearRowColours();
    table.deleteAllRows();
    table.appendRows(std::move(list.rows));
    table.setTotals(list.totals);
}

QString ProposedListFileName(const QString &customerText, const QDateTime &time)
{
    return customerText.trimmed() + time.toString(QStringLiteral("[yyyy-MM-dd_HHmmss]"));
}

QString WithListFileExtension(const QString &path)
{
    const QLatin1String extension(".vlf");
    return path.contains(extension) ? path : path + extension;
}

bool IsListFilePath(const QString &path)
{
    return path.endsWith(QLatin1String(".vlf"));
}

QString LastListPath()
{
    return DataFolder() + QStringLiteral("/上次清单.vlf");
}

QString CustomerFromListFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype bracket = name.indexOf(QLatin1Char('['));
    return bracket < 0 ? QString() : name.left(bracket);
}

} // namespace pixtally
