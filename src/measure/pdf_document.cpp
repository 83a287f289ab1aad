#include "measure/pdf_document.h"

#include "common/diagnostics.h"
#include "measure/decimal_text.h"

#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pixtally {

namespace {

// A number of the file. qpdf keeps reals as their text and reads them with
// the C library's atof, which follows the operator's locale (a German
// desktop reads "841.89" as 841); they are read here in the "C" locale.
std::optional<double> ReadNumber(QPDFObjectHandle object)
{
    if (object.isInteger())
        return double(object.getIntValue());
    double value = 0;
    if (object.isReal() && ReadDecimalNumber(QString::fromStdString(object.getRealValue()), value))
        return value;
    return std::nullopt;
}

struct Rectangle
{
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;

    double width() const { return right - left; }
    double height() const { return top - bottom; }
    bool hasArea() const
    {
        return width() > 0 && height() > 0 && std::isfinite(width()) && std::isfinite(height());
    }
};

// A box: an array of four numbers, two opposite corners in either order.
std::optional<Rectangle> ReadRectangle(QPDFObjectHandle box)
{
    if (!box.isArray() || box.getArrayNItems() != 4)
        return std::nullopt;
    double corners[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> corner = ReadNumber(box.getArrayItem(i));
        if (!corner)
            return std::nullopt;
        corners[i] = *corner;
    }
    return Rectangle{std::min(corners[0], corners[2]), std::min(corners[1], corners[3]),
                     std::max(corners[0], corners[2]), std::max(corners[1], corners[3])};
}

Rectangle Intersection(const Rectangle &a, const Rectangle &b)
{
    return Rectangle{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
                     std::min(a.top, b.top)};
}

// The page's quarter turns clockwise, 0 to 3: /Rotate, inherited from the
// page tree, taken modulo 360 (so 360 is 0 and -90 is 270). A value that is
// no multiple of 90 is ignored, as viewers ignore it.
int QuarterTurns(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    const long long degrees = (rotate.getIntValue() % 360 + 360) % 360;
    return degrees % 90 == 0 ? int(degrees / 90) : 0;
}

// The page's /UserUnit, the size of its unit in points; only the page's own
// (it is not inherited), 1 when absent or not a positive number.
double UserUnit(QPDFPageObjectHelper &page)
{
    const std::optional<double> unit = ReadNumber(page.getObjectHandle().getKey("/UserUnit"));
    return unit && *unit > 0 && std::isfinite(*unit) ? *unit : 1.0;
}

std::optional<DocumentPage> MeasurePage(QPDFPageObjectHelper &page)
{
    const std::optional<Rectangle> media = ReadRectangle(page.getMediaBox());
    if (!media || !media->hasArea())
        return std::nullopt;
    // getTrimBox falls back to the crop box, and that to the media box; a
    // trim box that is no box falls back the same way.
    std::optional<Rectangle> printed = ReadRectangle(page.getTrimBox());
    if (!printed)
        printed = ReadRectangle(page.getCropBox());
    Rectangle shown = printed ? Intersection(*printed, *media) : *media;
    // A box wholly outside the media box leaves nothing to print; the
    // sheet itself is then the best answer.
    if (!shown.hasArea())
        shown = *media;
    double width = shown.width();
    double height = shown.height();
    if (QuarterTurns(page) % 2 == 1)
        std::swap(width, height);
    const double scale = UserUnit(page) * kCmPerPoint;
    const DocumentPage measured{width * scale, height * scale};
    if (!std::isfinite(measured.widthCm) || !std::isfinite(measured.heightCm))
        return std::nullopt;
    return measured;
}

} // namespace

DocumentPages ReadPdfDocument(const std::shared_ptr<InputSource> &input)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processInputSource(input, "");
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty())
            return FailedDocument(DocumentFailure::NoPages);
        DocumentPages result;
        result.pages.reserve(pages.size());
        for (QPDFPageObjectHelper &page : pages) {
            const std::optional<DocumentPage> measured = MeasurePage(page);
            if (!measured) {
                qCDebug(lcFiles) << "PDF page" << result.pages.size() + 1 << "has no usable media box";
                return FailedDocument(DocumentFailure::Damaged);
            }
            result.pages.push_back(*measured);
        }
        return result;
    } catch (const QPDFExc &error) {
        qCDebug(lcFiles) << "qpdf:" << error.what();
        return FailedDocument(error.getErrorCode() == qpdf_e_password ? DocumentFailure::Password
                                                                      : DocumentFailure::Damaged);
    } catch (const std::exception &error) {
        qCDebug(lcFiles) << "qpdf:" << error.what();
        return FailedDocument(DocumentFailure::Damaged);
    }
}

} // namespace pixtally
