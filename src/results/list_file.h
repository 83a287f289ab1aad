#pragma once

#include "common/file_error.h"
#include "common/gb18030_lines.h"
#include "results/result_columns.h"
#include "results/result_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QFile;

// A list file (.vlf) keeps a whole result list so a job can be closed and
// reopened: the unit-price text, the three totals texts, the column widths
// and every cell of every row, one value per line, GB18030 with CR LF:
//
//   line 1       unit price
//   lines 2–4    totals: files, area, amount
//   lines 5–19   widths of columns 0–14 ("%d", 0 = hidden)
//   line 20 on   the rows, fifteen lines each, cells 0–14
//
// There is no header and no row count; lines are placed by position alone.
// The customer travels in the file's name, not in its contents.

namespace pixtally {

// The contents of a list file.
struct ListFile
{
    QString unitPrice;
    Totals totals;
    ColumnWidths widths{};
    std::vector<ResultRow> rows;

    friend bool operator==(const ListFile &, const ListFile &) = default;
};

// The bytes of a list file for the table's rows.
QByteArray EncodeListFile(const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                          const Totals &totals);

// The same bytes for a list copied off a table: both go through one writer.
QByteArray EncodeListFile(const ListFile &list);

// A copy of what the table shows, to be written elsewhere (off the window's
// thread): the rows' texts are shared, not duplicated, so copying a hundred
// thousand rows costs little.
ListFile CopyListFile(const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                      const Totals &totals);

// Reads list-file bytes a row at a time, for going through a long list
// without holding it: the header lines when made, then each row. Reads as
// DecodeListFile reads.
class ListFileReader
{
public:
    // `bytes` must outlive the reader.
    explicit ListFileReader(const QByteArray &bytes);

    const QString &unitPrice() const { return unitPrice_; }
    const Totals &totals() const { return totals_; }
    const ColumnWidths &widths() const { return widths_; }

    // The next row, valid until the next call; null past the last. A cell
    // equal to one of the last few of its column shares that cell's string.
    const ResultRow *nextRow();

private:
    // The last cells of a column, their bytes and texts: a folder's images
    // repeat a handful of folder, size, price and depth texts, which are
    // then neither decoded nor stored again.
    class RecentCells
    {
    public:
        QString text(Gb18030LineReader &lines);

    private:
        struct Cell
        {
            QByteArrayView bytes;
            // The last eight bytes (all of them in a shorter cell), told
            // apart before the bytes are compared.
            std::uint64_t tail = 0;
            QString text;
        };
        std::array<Cell, 8> cells_;
        size_t next_ = 0;
    };

    Gb18030LineReader lines_;
    QString unitPrice_;
    Totals totals_;
    ColumnWidths widths_{};
    ResultRow row_;
    std::array<RecentCells, kResultColumnCount> recent_;
};

// Reads list-file bytes by position: missing header lines are empty, a
// missing width is 0, each width is the integer at the start of its line (C
// atoi), and a last row cut short gets empty cells. Any bytes read somehow,
// as the lines of the whole decoded text (SplitLines) would read; the bytes
// are decoded a line at a time, never held once more as text.
ListFile DecodeListFile(const QByteArray &bytes);

// Writes the list file atomically: an existing file is replaced only once
// the new one is complete. Returns why when it could not be written.
[[nodiscard]] std::optional<FileError> SaveListFile(const QString &path, const ResultTable &table,
                                                    const ColumnWidths &widths, const QString &unitPrice,
                                                    const Totals &totals);

// The same for a list copied off a table (the bytes EncodeListFile gives).
[[nodiscard]] std::optional<FileError> SaveListFile(const QString &path, const ListFile &list);

// What reading a list file gave: the contents, or the message naming the
// path when the file could not be read.
struct ListFileReading
{
    std::optional<ListFile> list;
    QString error;
};

// Reads the whole file before anything else happens, so the caller changes
// its table only when there is something to put in it.
ListFileReading ReadListFile(const QString &path);

// A list file's bytes, undecoded, for going through a long list once
// (pixtally-cli show), or the message naming the path when the file could
// not be read (the messages ReadListFile gives).
//
// A file that can be mapped into memory is read through the mapping, not
// copied: copying sixteen megabytes into memory the process never used
// costs more than decoding them. `bytes` is then valid only while this
// value lives, and a file cut short by another program while it is read
// ends the program (SIGBUS), so the window reads a copy (ReadListFile).
struct ListFileBytes
{
    std::optional<QByteArray> bytes;
    QString error;
    // The file `bytes` is mapped from; null when they are a copy.
    std::shared_ptr<QFile> mapped;
};
ListFileBytes ReadListFileBytes(const QString &path);

// The first lines of a list file: the unit price and the totals, for
// listing many lists without reading their rows. Nothing when the file
// cannot be read.
struct ListFileHeader
{
    QString unitPrice;
    Totals totals;
};
std::optional<ListFileHeader> ReadListFileHeader(const QString &path);

// How many rows DecodeListFile finds in the file, counted without reading
// the rows; nothing when the file cannot be read.
std::optional<qsizetype> CountListFileRows(const QString &path);

// Puts a list file's rows and totals into the table in place of everything it
// held, the alert marks included. Nothing is renumbered or recomputed: the
// rows show what the file holds. Widths and the unit price belong to the
// window.
void ShowListFile(ResultTable &table, ListFile list);

// The name proposed when saving: the customer text without leading and
// trailing white space, then the time as "[yyyy-MM-dd_HHmmss]".
QString ProposedListFileName(const QString &customerText, const QDateTime &time);

// The chosen path with ".vlf" appended unless ".vlf" occurs in it anywhere
// (case-sensitive, so "job.VLF" gains one and "job.vlf.bak" keeps its name).
QString WithListFileExtension(const QString &path);

// Whether a path names a list file: it ends in ".vlf", case-sensitive as
// the extension test of saving is ("job.VLF" is not one).
bool IsListFilePath(const QString &path);

// Where the list is kept when the window closes: "上次清单.vlf" in the data
// folder.
QString LastListPath();

// The customer name carried by a list file's name: the file name (without
// folder) up to its first "["; empty when it has none.
QString CustomerFromListFileName(const QString &path);

} // namespace pixtally
