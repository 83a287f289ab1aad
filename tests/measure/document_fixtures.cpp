/*
 * Test helpers for page measurements: a printable name for each DocumentFailure, conversions of
 * sizes to centimetres, a comparison of measured pages with expected sizes, gzip compression for
 * building inputs, and a guard that switches the C locale to German and back.
 */
#include "document_fixtures.h"

#include <QByteArray>
#include <QScopedArrayPointer>

#include <zlib.h>

#include <clocale>
#include <cmath>

namespace pixtally {

// Returns a new[]-allocated copy that the caller frees with delete[], as QTest expects of
// toString; a value outside the enum gives "?".
char *toString(DocumentFailure failure)
{
    switch (failure) {
    case DocumentFailure::None:
        return qstrdup("None");
    case DocumentFailure::Password:
        return qstrdup("Password");
    case DocumentFailure::Damaged:
        return qstrdup("Damaged");
    case DocumentFailure::NoPages:
        return qstrdup("NoPages");
    case DocumentFailure::Unreadable:
        return qstrdup("Unreadable");
    }
    return qstrdup("?");
}

namespace test {

QSizeF CmFromPoints(double width, double height)
{
    // There are 72 points and 2.54 cm to an inch, so 595 x 842 pt gives about 20.99 x 29.70 cm.
    return QSizeF(width * 2.54 / 72, height * 2.54 / 72);
}

QSizeF CmFromInches(double width, double height)
{
    return QSizeF(width * 2.54, height * 2.54);
}

// Returns an empty string when all pages match. Otherwise it returns the first difference: a
// failure, a page count, or a page off by more than 1e-9 cm on either side.
QString PagesMismatch(const DocumentPages &pages, const QList<QSizeF> &expectedCm)
{
    const auto describe = [](double width, double height) {
        return QString::asprintf("%.12g x %.12g", width, height);
    };
    // The scoped array pointer frees toString's copy with delete[].
    if (pages.failure != DocumentFailure::None)
        return QStringLiteral("not measured: ") +
               QString::fromLatin1(QScopedArrayPointer<char>(toString(pages.failure)).data());
    if (qsizetype(pages.pages.size()) != expectedCm.size())
        return QStringLiteral("%1 pages, expected %2").arg(pages.pages.size()).arg(expectedCm.size());
    for (qsizetype i = 0; i < expectedCm.size(); ++i) {
        const DocumentPage &page = pages.pages[std::size_t(i)];
        const QSizeF &expected = expectedCm[i];
        if (std::abs(page.widthCm - expected.width()) > 1e-9 ||
            std::abs(page.heightCm - expected.height()) > 1e-9)
            return QStringLiteral("page %1 is %2 cm, expected %3 cm")
                .arg(i + 1)
                .arg(describe(page.widthCm, page.heightCm), describe(expected.width(), expected.height()));
    }
    return QString();
}

QByteArray Gzip(const QByteArray &data)
{
    z_stream stream{};
    // 16 above the window bits asks zlib for a gzip header and trailer.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The buffer is sized for the whole output so that one deflate call with Z_FINISH can end the
    // stream; if it does not, the status check returns an empty array.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

ScopedGermanLocale::ScopedGermanLocale()
{
    // The name is copied because the next setlocale call may overwrite the string it returned.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous ? QByteArray(previous) : QByteArray("C");
    // active_ stays false when the German locale is not installed; the destructor restores the
    // previous locale either way.
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

ScopedGermanLocale::~ScopedGermanLocale()
{
    std::setlocale(LC_ALL, previous_.constData());
}

} // namespace test
} // namespace pixtally
