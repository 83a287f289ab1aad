/*
 * Builds a quote of many large camera photos for output tests. Rows cycle through four pixel sizes
 * and resolutions, and each row's centimetre size and square-metre area are worked out from them.
 * All rows are appended to the table at once and then totalled before the quote is taken.
 */
#include "large_photos.h"

#include "results/row_arithmetic.h"

#include <array>
#include <vector>

namespace pixtally::test {

namespace {

struct Photo
{
    int pixelWidth;
    int pixelHeight;
    int pixelsPerInch;
};

// A row of this photo as a scan makes it.
ResultRow PhotoRow(int number, const Photo &photo, const QString &unitPrice, const Settings &settings)
{
    ImageProperties image;
    image.pixelWidth = photo.pixelWidth;
    image.pixelHeight = photo.pixelHeight;
    image.resolution = photo.pixelsPerInch;
    // Centimetres from pixels: 6000 px at 72 pixels per inch is 6000 × 2.54 / 72 ≈ 211.7 cm.
    image.widthCm = photo.pixelWidth * 2.54 / photo.pixelsPerInch;
    image.heightCm = photo.pixelHeight * 2.54 / photo.pixelsPerInch;
    // Square centimetres to square metres: 211.7 × 141.1 cm is about 29 869 cm², or about 2.99 m².
    image.areaM2 = image.widthCm * image.heightCm / 10000;
    image.colorDepth = 24;
    const QString folder = QStringLiteral("婚纱摄影_2024春季_外景");
    return MakeImageRow(number, image, folder,
                        QStringLiteral("DSC_%1_精修_final.JPG").arg(number, 5, 10, QLatin1Char('0')),
                        QStringLiteral("/home/店/订单/2024/") + folder, unitPrice, settings);
}

} // namespace

Quote LargePhotoQuote(int rows, const ColumnWidths &widths, const QString &unitPrice)
{
    static const std::array<Photo, 4> photos{Photo{6000, 4000, 72}, Photo{5472, 3648, 180},
                                             Photo{8256, 5504, 300}, Photo{12000, 9000, 96}};
    Settings settings;
    settings.printTitle = QStringLiteral("照片冲印报价单");
    settings.printFooter = QStringLiteral("谢谢惠顾[回车]地址：东街1号  电话：123");
    ResultTable table(settings);
    table.applyUnitHeadings();
    std::vector<ResultRow> cells;
    cells.reserve(rows);
    for (int i = 0; i < rows; ++i)
        cells.push_back(PhotoRow(i + 1, photos[i % photos.size()], unitPrice, settings));
    table.appendRows(std::move(cells));
    // Runs after appendRows, once all rows are in the table.
    table.updateTotals();
    return QuoteOfTable(
        table, widths, JobFields{unitPrice, QStringLiteral("张三影楼"), QStringLiteral("周五取件，加急"), {}},
        settings);
}

} // namespace pixtally::test
