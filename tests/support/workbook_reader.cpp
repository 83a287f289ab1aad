/*
 * Reads back a spreadsheet file the program wrote, so tests can check cells, number formats and
 * column widths. ReadWorkbook pulls three zip members through the unzip tool. It turns styles.xml
 * into a list of cell styles indexed by position and sharedStrings.xml into a list of strings,
 * then walks sheet1.xml once. Each c element adds a SheetCell, takes its format and boldness from
 * the style its s attribute points to, and keeps its t type, so the following v or inline t is
 * read as a shared-string index, a number or inline text. Missing styles or strings only leave
 * defaults; a missing sheet or an XML error is reported in error.
 */
#include "support/workbook_reader.h"

#include "common/numbers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace pixtally::test {

namespace {

// Only the built-in ids the tests meet have codes here; any other reads as "builtin N", e.g. id 14
// gives "builtin 14", which still differs from every real code.
QString BuiltInFormat(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("builtin %1").arg(id);
    }
}

struct CellStyle
{
    // A cell gets these defaults when its style index is past the end of the list, as with an
    // empty or missing styles.xml.
    QString formatCode = QStringLiteral("General");
    bool bold = false;
};

// Strings in a workbook name some characters as _xHHHH_; an escaped
// underscore before text that looks like such a name keeps that text as it
// is, as spreadsheets read it.
QString Unescape(const QString &stored)
{
    // Group 1 matches an escaped underscore followed by a name and keeps "_" plus that name, so
    // "_x005F_x0020_" stays "_x0020_". Group 2 matches a bare name and turns it into the one
    // UTF-16 unit of its hex value, so "_x0020_" becomes a space. Text between matches is copied
    // untouched.
    static const QRegularExpression escape(
        QStringLiteral("_x005[Ff]_(x[0-9A-Fa-f]{4}_)|_x([0-9A-Fa-f]{4})_"));
    QString text;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = escape.globalMatch(stored);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        text += QStringView(stored).mid(from, match.capturedStart() - from);
        if (match.hasCaptured(1))
            text += QLatin1Char('_') + match.captured(1);
        else
            text += QChar(static_cast<char16_t>(match.captured(2).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    text += QStringView(stored).mid(from);
    return text;
}

// Styles are indexed by their position among the xf elements of cellXfs, the number a cell's s
// attribute holds. Lookups happen as each xf is read, so numFmt codes and fonts must come earlier
// in the file.
QList<CellStyle> ReadStyles(const QByteArray &xml)
{
    QMap<int, QString> formats;
    QList<bool> boldFonts;
    QList<CellStyle> styles;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    bool inFonts = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isStartElement()) {
            // A font's bold flag starts false and a b inside it sets it; a b without val counts as
            // bold, since the empty value is not "0". An xf outside cellXfs is skipped by the
            // flag.
            if (name == QLatin1String("numFmt"))
                formats.insert(reader.attributes().value("numFmtId").toInt(),
                               reader.attributes().value("formatCode").toString());
            else if (name == QLatin1String("fonts"))
                inFonts = true;
            else if (name == QLatin1String("font") && inFonts)
                boldFonts.append(false);
            else if (name == QLatin1String("b") && inFonts && !boldFonts.isEmpty())
                boldFonts.last() = reader.attributes().value("val") != QLatin1String("0");
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (name == QLatin1String("xf") && inCellXfs) {
                const int format = reader.attributes().value("numFmtId").toInt();
                const int font = reader.attributes().value("fontId").toInt();
                // A custom code for the id wins over the built-in one; a font index past the list
                // reads as not bold.
                styles.append(CellStyle{formats.value(format, BuiltInFormat(format)), boldFonts.value(font)});
            }
        } else if (reader.isEndElement()) {
            if (name == QLatin1String("fonts"))
                inFonts = false;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = false;
        }
    }
    return styles;
}

// Each si starts a string and every t inside it is appended, so rich text split into runs reads as
// one string; a t before any si is ignored.
QStringList ReadSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings.append(QString());
        else if (reader.isStartElement() && reader.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += Unescape(reader.readElementText());
    }
    return strings;
}

int Decimals(const QString &formatCode)
{
    const qsizetype dot = formatCode.indexOf(QLatin1Char('.'));
    // Counts the characters after the first dot: "0.00" has size 4 with the dot at 1, giving 2; a
    // code without a dot, such as "General", gives 0.
    return dot < 0 ? 0 : static_cast<int>(formatCode.size() - dot - 1);
}

} // namespace

const SheetCell *Workbook::cell(const QString &reference) const
{
    // Linear search for the first cell with that reference; the pointer lasts while cells is
    // unchanged.
    for (const SheetCell &cell : cells) {
        if (cell.reference == reference)
            return &cell;
    }
    return nullptr;
}

QStringList Workbook::describe() const
{
    QStringList lines;
    for (const SheetCell &cell : cells) {
        if (!cell.number && cell.value.isEmpty())
            continue;
        QString line = cell.reference +
                       (cell.number ? QStringLiteral(" n[%1] ").arg(cell.formatCode) : QStringLiteral(" s "));
        line += cell.number ? cell.shown : cell.value;
        if (cell.bold)
            line += QStringLiteral(" bold");
        lines.append(line);
    }
    return lines;
}

QByteArray Unzip(const QString &zipPath, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, member});
    // The member arrives on standard output, read once the process has ended within two minutes. A
    // failed start, a timeout, a crash and a nonzero exit all give the same empty result as an
    // empty member.
    if (!unzip.waitForFinished(120000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

Workbook ReadWorkbook(const QString &path)
{
    Workbook book;
    book.sheetXml = Unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Only the sheet is required; missing styles or shared strings just give empty lists.
    if (book.sheetXml.isEmpty()) {
        book.error = QStringLiteral("no xl/worksheets/sheet1.xml in %1 (is unzip installed?)").arg(path);
        return book;
    }
    const QList<CellStyle> styles = ReadStyles(Unzip(path, QStringLiteral("xl/styles.xml")));
    const QStringList shared = ReadSharedStrings(Unzip(path, QStringLiteral("xl/sharedStrings.xml")));

    QXmlStreamReader reader(book.sheetXml);
    SheetCell *current = nullptr;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        const auto attributes = reader.attributes();
        if (name == QLatin1String("col")) {
            const int first = attributes.value("min").toInt();
            const int last = attributes.value("max").toInt();
            // A col range gives each column in it the same width: min 2 and max 4 set columns 2, 3
            // and 4.
            for (int column = first; column <= last; ++column)
                book.columnWidths.insert(column, attributes.value("width").toDouble());
        } else if (name == QLatin1String("c")) {
            // current is taken afresh at each c, so no pointer from before a later emplace_back is
            // used after it.
            SheetCell &cell = book.cells.emplace_back();
            cell.reference = attributes.value("r").toString();
            const CellStyle style = styles.value(attributes.value("s").toInt());
            cell.formatCode = style.formatCode;
            cell.bold = style.bold;
            type = attributes.value("t").toString();
            current = &cell;
        } else if (name == QLatin1String("v") && current) {
            const QString text = reader.readElementText();
            if (type == QLatin1String("s")) {
                current->value = shared.value(text.toInt());
            } else {
                // Any other t, such as "str", leaves number false yet still fills value and shown.
                // An index past the shared strings gives an empty value. shown has
                // Decimals(format) places, 2 for "0.00".
                current->number = type.isEmpty() || type == QLatin1String("n");
                current->value = text;
                current->shown = FormatFixed(text.toDouble(), Decimals(current->formatCode));
            }
        } else if (name == QLatin1String("t") && current && type == QLatin1String("inlineStr")) {
            current->value += Unescape(reader.readElementText());
        }
    }
    // Cells read before an XML error are kept alongside the message.
    if (reader.hasError())
        book.error = QStringLiteral("sheet1.xml: %1").arg(reader.errorString());
    return book;
}

} // namespace pixtally::test
