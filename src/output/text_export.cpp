/*
 * Builds the plain-text export of a quote with one template writer that emits, with CR LF line
 * ends, the customer line, a heading, the totals sentence, the shown headings and then each result
 * row. The same writer feeds either an in-memory collector, whose text is encoded to GB18030 once
 * complete, or a GB18030 save file whose commit() gives the outcome.
 */
#include "output/text_export.h"

#include "common/gb18030_save_file.h"
#include "common/text_file.h"
#include "output/quote_texts.h"

#include <QList>

namespace pixtally {

namespace {

// The text, handed to `out` (anything with a write(QStringView)) as it is
// made.
template <typename Out> void WriteExportText(Out &out, const Quote &quote)
{
    const QStringView lineEnd = u"\r\n";
    const QStringView headingGap = u"    ";
    const QStringView cellGap = u"   ";

    // One list of column indices picks both the headings and each row's cells, so cells come out
    // in the same order as their headings.
    const QList<int> shown = quote.shownColumns();
    const Totals &totals = quote.totals();

    out.write(CustomerLine(quote.job.customer));
    out.write(lineEnd);
    out.write(lineEnd);
    out.write(QuoteTexts::tr("扫描结果："));
    out.write(lineEnd);
    out.write(lineEnd);
    // The count chooses the English plural; the texts are put in as the
    // totals have them.
    out.write(QuoteTexts::tr("共扫描%1个文件，总面积%2平方米，总金额%3元", nullptr, totals.files.toInt())
                  .arg(totals.files, totals.area, totals.amount));
    out.write(lineEnd);
    out.write(lineEnd);
    for (int column : shown) {
        out.write(quote.headings[column]);
        out.write(headingGap);
    }
    out.write(lineEnd);
    out.write(lineEnd);
    for (const ResultRow &row : quote.rows()) {
        for (int column : shown) {
            out.write(row[column]);
            out.write(cellGap);
        }
        out.write(lineEnd);
    }
}

// Gathers the whole text so it can be encoded in one piece at the end.
struct TextCollector
{
    QString text;
    void write(QStringView piece) { text += piece; }
};

} // namespace

QByteArray BuildTextExport(const Quote &quote)
{
    TextCollector collector;
    WriteExportText(collector, quote);
    return EncodeGb18030(collector.text);
}

std::optional<FileError> WriteTextExport(const QString &path, const Quote &quote)
{
    Gb18030SaveFile file(path);
    WriteExportText(file, quote);
    return file.commit();
}

} // namespace pixtally
