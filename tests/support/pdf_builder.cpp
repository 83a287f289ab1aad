/*
 * Assembles small PDF files object by object: each body gets a number from 1 in order of addition,
 * and bytes() or write() lays the bodies out after a header, records each one's offset, and ends
 * with a cross-reference table and a trailer naming the root. Hole streams declare a length of
 * zeros that is never held in memory; write() leaves them as sparse regions on disk. PdfWithPages
 * takes numbers for the catalog and the page tree first and fills in their bodies with replace
 * once the pages exist.
 */
#include "support/pdf_builder.h"

#include <QFile>

namespace pixtally::test {

namespace {

QByteArray ObjectStart(int number)
{
    return QByteArray::number(number) + " 0 obj\n";
}

constexpr char kObjectEnd[] = "\nendobj\n";

QByteArray StreamHead(const QByteArray &dictionary, qint64 length)
{
    QByteArray head = dictionary;
    // /Length goes in just before the last ">>", so it lands in the outermost dictionary: "<<
    // /Filter /X >>" with length 5 becomes "<< /Filter /X /Length 5 >>".
    head.insert(head.lastIndexOf(">>"), "/Length " + QByteArray::number(length) + " ");
    return head + "\nstream\n";
}

constexpr char kStreamEnd[] = "\nendstream";

QByteArray XrefAndTrailer(const QList<qint64> &offsets, int root, qint64 xrefOffset)
{
    // Entry 0 is the free entry every PDF cross-reference table starts with; each object then gets
    // a 10-digit offset and generation 0, in object-number order.
    QByteArray tail = "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : offsets)
        tail += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts object 0 too, so three objects give /Size 4.
    tail += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root " +
            QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return tail;
}

constexpr char kHeader[] = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

} // namespace

int PdfBuilder::add(const QByteArray &body)
{
    objects_.append(Object{body});
    // The new object's number is the list size after appending, so numbers are 1-based and equal
    // index plus 1.
    return int(objects_.size());
}

int PdfBuilder::addStream(const QByteArray &dictionary, const QByteArray &data)
{
    return add(StreamHead(dictionary, data.size()) + data + kStreamEnd);
}

int PdfBuilder::addHoleStream(const QByteArray &dictionary, qint64 length)
{
    // Only the stream head is kept; the zeros and the stream end are added when the file is
    // written.
    objects_.append(Object{StreamHead(dictionary, length), length});
    return int(objects_.size());
}

void PdfBuilder::replace(int number, const QByteArray &body)
{
    // number is the 1-based value add returned.
    objects_[number - 1] = Object{body};
}

QByteArray PdfBuilder::bytes(int root) const
{
    QByteArray file(kHeader);
    QList<qint64> offsets;
    for (int i = 0; i < objects_.size(); ++i) {
        // Each offset is taken before the object's "N 0 obj" line, which is where the
        // cross-reference entry has to point.
        offsets.append(file.size());
        file += ObjectStart(i + 1) + objects_[i].body;
        if (objects_[i].holeLength >= 0)
            file += QByteArray(objects_[i].holeLength, '\0') + kStreamEnd;
        file += kObjectEnd;
    }
    // file.size() here is where the cross-reference table will start, the offset that startxref
    // must give.
    return file + XrefAndTrailer(offsets, root, file.size());
}

bool PdfBuilder::write(const QString &path, int root) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // sizeof counts the terminating zero of kHeader, hence the minus 1.
    bool ok = file.write(kHeader) == qint64(sizeof kHeader - 1);
    QList<qint64> offsets;
    for (int i = 0; i < objects_.size() && ok; ++i) {
        offsets.append(file.pos());
        ok = file.write(ObjectStart(i + 1) + objects_[i].body) >= 0;
        // Seeking past the end and writing there leaves a hole that reads
        // as zeros and takes no space.
        if (ok && objects_[i].holeLength >= 0)
            ok = file.seek(file.pos() + objects_[i].holeLength) && file.write(kStreamEnd) >= 0;
        // ok carries any earlier failure, so the loop stops writing after the first one.
        ok = ok && file.write(kObjectEnd) >= 0;
    }
    // After the last object, file.pos() is where the cross-reference table begins; flush is
    // checked so a failed buffered write still yields false.
    return ok && file.write(XrefAndTrailer(offsets, root, file.pos())) >= 0 && file.flush();
}

QByteArray PdfWithPages(const QList<QByteArray> &pageEntries, const QByteArray &pagesEntries)
{
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    QByteArray kids;
    for (const QByteArray &entries : pageEntries) {
        const int page =
            pdf.add("<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R " + entries + " >>");
        kids += QByteArray::number(page) + " 0 R ";
    }
    // The catalog is filled in last, once the number of the page tree is fixed.
    pdf.replace(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    // pagesEntries go into the page tree dictionary itself, after /Kids and /Count.
    pdf.replace(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                           QByteArray::number(pageEntries.size()) + " " + pagesEntries + " >>");
    return pdf.bytes(catalog);
}

} // namespace pixtally::test
