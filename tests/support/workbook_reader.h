#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace pixtally::test {

// One cell of the first worksheet as a spreadsheet shows it.
struct SheetCell
{
    QString reference; // "A1"
    bool number = false;
    QString value;      // the stored string, or the number as stored
    QString formatCode; // number format ("General", "0", "0.00", …)
    QString shown;      // a number printed with its format's decimals
    bool bold = false;
};

struct Workbook
{
    QString error;                  // empty when the workbook could be read
    QList<SheetCell> cells;         // in sheet order
    QMap<int, double> columnWidths; // by 1-based column
    QByteArray sheetXml;

    const SheetCell *cell(const QString &reference) const;
    // "A2 n[0.00] 21.00", "A1 s 序号 bold": cells holding a value, in order.
    QStringList describe() const;
};

// A member of a zip file, by `unzip -p` (which reads "[" in `member` as the
// start of a wildcard: "[[]" stands for it); empty when there is none.
QByteArray Unzip(const QString &zipPath, const QString &member);

// Reads the first worksheet, its styles and its strings (shared or inline).
Workbook ReadWorkbook(const QString &path);

} // namespace pixtally::test
