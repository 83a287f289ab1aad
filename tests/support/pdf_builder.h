#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pixtally::test {

// Writes small PDF files object by object, with a cross-reference table
// whose offsets are right, so each test shows exactly the structure it is
// about. Objects are numbered from 1 in the order they are added.
class PdfBuilder
{
public:
    // Adds an object with the text between "N 0 obj" and "endobj"; returns its number.
    int add(const QByteArray &body);
    // Adds a stream object: `dictionary` gains its /Length.
    int addStream(const QByteArray &dictionary, const QByteArray &data);
    // Adds a stream of `length` zero bytes that a file written by write()
    // leaves as a hole, so a huge page costs no disk space.
    int addHoleStream(const QByteArray &dictionary, qint64 length);
    // Replaces an object's text, for objects that refer to each other.
    void replace(int number, const QByteArray &body);
    // A number for an object added later with replace().
    int reserve() { return add(QByteArray()); }

    // The whole file, whose trailer names object `root` as the catalog
    // (hole streams as zero bytes).
    QByteArray bytes(int root) const;
    // The same written to `path`, hole streams left as holes; false when the
    // file cannot be written.
    bool write(const QString &path, int root) const;

private:
    struct Object
    {
        QByteArray body;
        qint64 holeLength = -1;
    };
    QList<Object> objects_;
};

// "<< /Type /Page ... >>" page dictionaries under one /Pages node carrying
// `pagesEntries` (inheritable boxes, /Rotate): the file's bytes.
QByteArray PdfWithPages(const QList<QByteArray> &pageEntries, const QByteArray &pagesEntries = QByteArray());

} // namespace pixtally::test
