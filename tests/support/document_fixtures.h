#pragma once

#include "measure/document_pages.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pixtally {

// How Qt Test prints a failure in a failed comparison.
char *toString(DocumentFailure failure);

namespace test {

// Sizes in centimetres from points (1/72 inch) and from inches.
QSizeF CmFromPoints(double width, double height);
QSizeF CmFromInches(double width, double height);

// Empty when `pages` were measured with exactly the sizes `expectedCm`, in
// order, each within 1e-9 cm; else what differs.
QString PagesMismatch(const DocumentPages &pages, const QList<QSizeF> &expectedCm);

// `data` as a gzip file.
QByteArray Gzip(const QByteArray &data);

// Encrypts the PDF at `plain` into `locked` with the qpdf command:
// `encrypt` is qpdf's USER OWNER BITS. Empty when done, else why not (the
// command missing included).
QString EncryptPdf(const QString &plain, const QString &locked, const QStringList &encrypt);

// A DOS EPS file: the binary header, then `postScript`, then `tiff` as its
// preview (none when empty).
QByteArray DosEpsWithTiff(const QByteArray &postScript, const QByteArray &tiff);

// Switches the process to a German locale (decimal comma), as Qt does for
// an operator's German desktop, until destroyed; active() is false when the
// locale is not installed.
class ScopedGermanLocale
{
public:
    ScopedGermanLocale();
    ~ScopedGermanLocale();
    ScopedGermanLocale(const ScopedGermanLocale &) = delete;
    ScopedGermanLocale &operator=(const ScopedGermanLocale &) = delete;
    bool active() const { return active_; }

private:
    QByteArray previous_;
    bool active_ = false;
};

} // namespace test
} // namespace pixtally
