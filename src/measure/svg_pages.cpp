#include "measure/svg_pages.h"

#include "measure/decimal_text.h"
#include "measure/gzip_stream.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pixtally {

namespace {

// The root element comes first in every drawing; a file whose first 1 MiB
// of text holds no element is not a drawing worth waiting for.
constexpr std::uint64_t kTextLimit = 1024 * 1024;
constexpr std::size_t kPieceSize = 16 * 1024;

constexpr double kCmPerPixel = kCmPerInch / 96;

struct Unit
{
    QLatin1StringView name;
    double cm;
};

// The units with a printed size; CSS's absolute units.
const Unit kUnits[] = {
    {QLatin1StringView(""), kCmPerPixel},   {QLatin1StringView("px"), kCmPerPixel},
    {QLatin1StringView("pt"), kCmPerPoint}, {QLatin1StringView("pc"), 12 * kCmPerPoint},
    {QLatin1StringView("in"), kCmPerInch},  {QLatin1StringView("cm"), 1.0},
    {QLatin1StringView("mm"), 0.1},
};

bool IsUsableSize(double cm)
{
    return cm > 0 && std::isfinite(cm);
}

// A width or height attribute in centimetres; none for a percentage, a
// relative or unknown unit, or anything that is no positive length.
std::optional<double> AbsoluteLengthCm(QStringView text)
{
    text = text.trimmed();
    const qsizetype numberLength = DecimalNumberLength(text);
    double number = 0;
    if (numberLength == 0 || !ReadDecimalNumber(text.left(numberLength), number))
        return std::nullopt;
    const QStringView unit = text.mid(numberLength);
    for (const Unit &known : kUnits) {
        if (unit.compare(known.name, Qt::CaseInsensitive) == 0) {
            const double cm = number * known.cm;
            if (IsUsableSize(cm))
                return cm;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

struct ViewBoxSize
{
    std::optional<double> widthCm;
    std::optional<double> heightCm;
};

// The viewBox's width and height (its third and fourth numbers) in
// centimetres, read as pixels; none for a list that is not four numbers.
ViewBoxSize ViewBoxSizeCm(QStringView text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QList<QStringView> fields = text.trimmed().split(separators, Qt::SkipEmptyParts);
    double numbers[4];
    if (fields.size() != 4)
        return {};
    for (int i = 0; i < 4; ++i) {
        if (!ReadDecimalNumber(fields[i], numbers[i]))
            return {};
    }
    ViewBoxSize size;
    if (IsUsableSize(numbers[2] * kCmPerPixel))
        size.widthCm = numbers[2] * kCmPerPixel;
    if (IsUsableSize(numbers[3] * kCmPerPixel))
        size.heightCm = numbers[3] * kCmPerPixel;
    return size;
}

DocumentPages MeasureRoot(const QXmlStreamReader &xml)
{
    if (xml.name() != QLatin1String("svg"))
        return FailedDocument(DocumentFailure::Damaged);
    const QXmlStreamAttributes attributes = xml.attributes();
    const ViewBoxSize viewBox = ViewBoxSizeCm(attributes.value(QLatin1String("viewBox")));
    std::optional<double> width = AbsoluteLengthCm(attributes.value(QLatin1String("width")));
    std::optional<double> height = AbsoluteLengthCm(attributes.value(QLatin1String("height")));
    if (!width)
        width = viewBox.widthCm;
    if (!height)
        height = viewBox.heightCm;
    if (!width || !height)
        return FailedDocument(DocumentFailure::Damaged);
    DocumentPages result;
    result.pages.push_back({*width, *height});
    return result;
}

} // namespace

DocumentPages ReadSvgPages(const ByteSource &source)
{
    const auto head = source.head();
    const bool compressed = head.size() >= 2 && head[0] == 0x1F && head[1] == 0x8B;
    std::optional<GzipStream> gzip;
    if (compressed)
        gzip.emplace(source);
    std::uint64_t fed = 0;
    // The next piece of the text, empty at its end.
    const auto nextPiece = [&]() -> QByteArray {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(kPieceSize, kTextLimit - fed));
        if (gzip)
            return gzip->read(want);
        QByteArray piece(qsizetype(want), Qt::Uninitialized);
        piece.resize(qsizetype(source.readAt(fed, piece.data(), want)));
        return piece;
    };

    // Qt's reader never fetches a DTD or an external entity: a reference
    // to one in an attribute is an error, in content a token it leaves
    // unresolved. Internal entities expand within its default limit.
    QXmlStreamReader xml;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return MeasureRoot(xml);
        if (token == QXmlStreamReader::EndDocument)
            return FailedDocument(DocumentFailure::Damaged);
        if (!xml.hasError())
            continue;
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed >= kTextLimit)
            return FailedDocument(DocumentFailure::Damaged);
        const QByteArray piece = nextPiece();
        if (piece.isEmpty())
            return FailedDocument(DocumentFailure::Damaged);
        fed += std::uint64_t(piece.size());
        xml.addData(piece);
    }
}

} // namespace pixtally
