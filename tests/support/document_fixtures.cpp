/*
 * Helpers for the document tests. They give QTest a printable name for each DocumentFailure,
 * convert points and inches to centimetres, compare measured pages with expected sizes, gzip
 * bytes, switch to a German C locale for a scope, encrypt PDFs through the qpdf program and build
 * DOS EPS files. The helpers stand alone, except that PagesMismatch uses toString to name a
 * failure.
 */
#include "support/document_fixtures.h"

#include <QByteArray>
#include <QProcess>
#include <QScopedArrayPointer>
#include <QStandardPaths>
#include <QtEndian>

#include <zlib.h>

#include <clocale>
#include <cmath>

namespace pixtally {

// The string comes from qstrdup and is owned by the caller, who frees it with delete[]. QTest
// finds a toString in the type's namespace to print values, and PagesMismatch frees the string
// through QScopedArrayPointer.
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
    case DocumentFailure::TimedOut:
        return qstrdup("TimedOut");
    }
    // Reached only for a value outside the listed enumerators.
    return qstrdup("?");
}

namespace test {

QSizeF CmFromPoints(double width, double height)
{
    // There are 72 points and 2.54 cm to the inch, so a 595 x 842 pt page gives about 20.99 x
    // 29.70 cm.
    return QSizeF(width * 2.54 / 72, height * 2.54 / 72);
}

QSizeF CmFromInches(double width, double height)
{
    return QSizeF(width * 2.54, height * 2.54);
}

// Returns an empty string when everything matches. Otherwise it describes the first difference it
// finds: a failure, then a wrong page count, then the first page (numbered from 1) that is off by
// more than 1e-9 cm in either dimension.
QString PagesMismatch(const DocumentPages &pages, const QList<QSizeF> &expectedCm)
{
    const auto describe = [](double width, double height) {
        return QString::asprintf("%.12g x %.12g", width, height);
    };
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
    // deflateBound plus 32 spare bytes lets a single Z_FINISH call complete the stream. If it does
    // not complete, an empty array is returned.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // total_out is what deflate wrote. The array is trimmed to that size before deflateEnd frees
    // the stream's state.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

ScopedGermanLocale::ScopedGermanLocale()
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied. If there
    // is no answer, "C" is restored later.
    previous_ = previous ? QByteArray(previous) : QByteArray("C");
    // active_ is false when the de_DE.UTF-8 locale is not installed. The destructor restores the
    // earlier locale either way.
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

ScopedGermanLocale::~ScopedGermanLocale()
{
    std::setlocale(LC_ALL, previous_.constData());
}

QString EncryptPdf(const QString &plain, const QString &locked, const QStringList &encrypt)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    // An empty return means success; any text is the reason it failed.
    if (qpdf.isEmpty())
        return QStringLiteral("the qpdf command (scripts/setup) is not installed");
    QProcess process;
    // Weak (40 and 128-bit) keys need --allow-weak-crypto with newer qpdf.
    QStringList arguments{QStringLiteral("--encrypt")};
    arguments << encrypt << QStringLiteral("--");
    // encrypt must not be empty, since its last item is read as the key length. Any value other
    // than 256 gets the flag.
    if (encrypt.last() != QLatin1String("256"))
        arguments.prepend(QStringLiteral("--allow-weak-crypto"));
    arguments << plain << locked;
    process.start(qpdf, arguments);
    // waitForFinished uses Qt's default wait of 30 seconds. A timeout or a nonzero exit returns
    // qpdf's standard error.
    if (!process.waitForFinished() || process.exitCode() != 0)
        return QStringLiteral("qpdf: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

QByteArray DosEpsWithTiff(const QByteArray &postScript, const QByteArray &tiff)
{
    constexpr quint32 kHeaderSize = 30;
    // Layout of the 30 bytes: the magic number at 0, the PostScript offset and length at 4 and 8,
    // the TIFF offset and length at 20 and 24, and the checksum at 28. Bytes 12 to 19 stay zero.
    QByteArray header(kHeaderSize, '\0');
    const auto put = [&header](int at, quint32 value) {
        qToLittleEndian<quint32>(value, header.data() + at);
    };
    put(0, 0xC6D3D0C5);
    put(4, kHeaderSize);
    put(8, quint32(postScript.size()));
    if (!tiff.isEmpty()) {
        // The TIFF follows the PostScript, so a 100-byte PostScript puts it at 130. With an empty
        // TIFF, its offset and length stay zero.
        put(20, kHeaderSize + quint32(postScript.size()));
        put(24, quint32(tiff.size()));
    }
    // No checksum: FFFF.
    header[28] = '\xFF';
    header[29] = '\xFF';
    return header + postScript + tiff;
}

} // namespace test
} // namespace pixtally
