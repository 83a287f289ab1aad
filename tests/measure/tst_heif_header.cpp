/*
 * Checks ProbeHeif, the HEIF and AVIF header reader, against ProbeHeifWithLibheif: each row holds
 * file bytes and the description both must give. Describe turns either answer into one text of
 * size, depth and pixels per inch, or "rejected", so answers compare as strings. Ours runs
 * ProbeHeif in chunks of 1, 64 and the default size, and reports a difference between chunk sizes
 * as its own text. Files come from HeifBytes, encoded by libheif (an empty result skips the row),
 * and from HeifBoxFile descriptions built box by box. Further tests cut and alter every header
 * byte, bound inflated XMP, count bytes read and check HeifExifOrientation.
 */
#include "measure/byte_source.h"
#include "measure/heif_probe.h"
#include "measure/image_properties.h"
#include "measure/measure_route.h"

#include "support/heif_reference.h"
#include "support/image_fixtures.h"
#include "support/picture_fixtures.h"

#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// From one byte (every field straddles a chunk) to more than a whole file.
const std::size_t kChunkSizes[] = {1, 64, ByteSource::kDefaultChunkSize};

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// Exactly: the shortest text that reads back as the same double.
QString Number(double value)
{
    // Expected texts build their numbers with the same function, so 118 × 2.54 matches to the last
    // digit with no six-digit rounding.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The same description for the header reader's answer and libheif's, so the
// two compare as texts.
QString Describe(const std::optional<ProbedImage> &image)
{
    // The null answer prints as "rejected", the text rows name for a refused file.
    if (!image)
        return QStringLiteral("rejected");
    // Depth appears as the total over three channels: 8 bits each give 24, 10 give 30, 12 give 36.
    // With no usable Exif resolution the rows expect 96/96.
    return QStringLiteral("%1x%2 depth %3 ppi %4/%5")
        .arg(Number(image->pixelWidth), Number(image->pixelHeight), Number(image->colorDepth),
             Number(image->xPixelsPerInch), Number(image->yPixelsPerInch));
}

QString Libheif(const QByteArray &bytes)
{
    // Gives libheif the whole file in one source with the default chunk size.
    const ByteSource source(Bytes(bytes));
    return Describe(ProbeHeifWithLibheif(source));
}

// The header reader's answer, the same for every chunk size; a text naming
// the chunk size when one differs.
QString Ours(const QByteArray &bytes)
{
    // Describe never yields a null string, so `first` is set on the first pass and each later
    // answer is compared with it.
    QString first;
    for (std::size_t chunk : kChunkSizes) {
        const ByteSource source(Bytes(bytes), chunk);
        const QString got = Describe(ProbeHeif(source));
        if (first.isNull())
            first = got;
        else if (got != first)
            return QStringLiteral("%1, but %2 in chunks of %3").arg(first, got).arg(chunk);
    }
    return first;
}

HeifFixture Encoded(bool avif)
{
    HeifFixture fixture;
    fixture.avif = avif;
    return fixture;
}

// The numerators set the resolution per unit; rows use unit 2 for inches and 3 for centimetres.
QByteArray ExifItemData(quint32 x, quint32 y, int unit = 2)
{
    ExifFixture exif;
    exif.xNumerator = x;
    exif.yNumerator = y;
    exif.unit = unit;
    return HeifExifItem(ExifPayload(exif));
}

HeifBoxItem Item(quint32 id, const QByteArray &type, QList<int> properties = {})
{
    HeifBoxItem item;
    item.id = id;
    item.type = type;
    item.properties = properties;
    return item;
}

HeifBoxItem ExifItem(quint32 id, const QByteArray &data)
{
    HeifBoxItem item = Item(id, "Exif");
    item.data = data;
    return item;
}

// The default hand-built HEIC (one 40x30 8-bit image) with an Exif item of
// 300 ppi describing it.
HeifBoxFile WithExif()
{
    // The Exif item gets id 2 and a "cdsc" reference to item 1, the image, which is what makes its
    // resolution count.
    HeifBoxFile file;
    file.items.append(ExifItem(2, ExifItemData(300, 300)));
    file.references = {{"cdsc", 2, {1}}};
    return file;
}

// `count` dinf boxes, each inside the one before, around a free box.
QByteArray NestedBoxes(int count)
{
    QByteArray box = BmffBox("free", {});
    for (int i = 0; i < count; ++i)
        box = BmffBox("dinf", box);
    return box;
}

// The meta box of `bytes`, whole.
QByteArray MetaBox(const QByteArray &bytes)
{
    // Reads the box's 32-bit big-endian size at its start, then takes that many bytes from there.
    const qsizetype at = HeifBoxOffset(bytes, "meta");
    return bytes.mid(at, qFromBigEndian<quint32>(bytes.constData() + at));
}

void AddRow(const char *name, const QByteArray &bytes, const QString &expected)
{
    QTest::newRow(name) << bytes << expected;
}

} // namespace

// The HEIF header reader against libheif, which reads the same files as the
// measuring did before: for every file both must give the same answer, and
// it must be the one stated.
class TestHeifHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodedFilesMatchLibheif_data();
    void encodedFilesMatchLibheif() { compare(); }
    void sizeMatchesLibheif_data();
    void sizeMatchesLibheif() { compare(); }
    void depthMatchesLibheif_data();
    void depthMatchesLibheif() { compare(); }
    void exifMatchesLibheif_data();
    void exifMatchesLibheif() { compare(); }
    void damagedFilesMatchLibheif_data();
    void damagedFilesMatchLibheif() { compare(); }
    void everyCutMatchesLibheif_data();
    void everyCutMatchesLibheif();
    void everyByteChangeMatchesLibheif_data();
    void everyByteChangeMatchesLibheif();
    void xmpMatchesLibheif_data();
    void xmpMatchesLibheif() { compare(); }
    void inflatesUpToTheLimit_data();
    void inflatesUpToTheLimit();
    void readsOnlyHeaders();
    void exifOrientation_data();
    void exifOrientation();

private:
    // Shared by the slots whose rows have the columns bytes and expected.
    void compare();
};

void TestHeifHeader::compare()
{
    // Libheif is asked first, so an expectation that does not hold fails there before ProbeHeif is
    // judged.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // An empty byte array marks a file libheif could not encode.
    if (bytes.isEmpty())
        QSKIP("libheif cannot encode this file here");
    QCOMPARE(Libheif(bytes), expected);
    QCOMPARE(Ours(bytes), expected);
}

void TestHeifHeader::encodedFilesMatchLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    for (const bool avif : {false, true}) {
        const char *format = avif ? "avif" : "heic";
        // Without Exif both readers give 96/96, and the 8-bit default gives depth 24.
        QTest::addRow("%s", format) << HeifBytes(Encoded(avif)) << QStringLiteral("40x30 depth 24 ppi 96/96");
        HeifFixture exif = Encoded(avif);
        exif.exif = ExifPayload({});
        QTest::addRow("%s exif", format) << HeifBytes(exif) << QStringLiteral("40x30 depth 24 ppi 300/300");
        ExifFixture perCm;
        perCm.xNumerator = 118;
        perCm.yNumerator = 59;
        perCm.unit = 3;
        exif.exif = ExifPayload(perCm);
        // 118 and 59 pixels per centimetre become 118 × 2.54 = 299.72 and 59 × 2.54 = 149.86 ppi,
        // kept apart per axis.
        QTest::addRow("%s exif per cm, x and y differ", format)
            << HeifBytes(exif)
            << QStringLiteral("40x30 depth 24 ppi %1/%2").arg(Number(118 * 2.54), Number(59 * 2.54));
        HeifFixture rotated = Encoded(avif);
        rotated.rotation = 90;
        rotated.exif = ExifPayload({});
        // The 90-degree turn swaps 40x30 to 30x40, while the Exif resolution still applies.
        QTest::addRow("%s turned by irot", format)
            << HeifBytes(rotated) << QStringLiteral("30x40 depth 24 ppi 300/300");
        HeifFixture thumbnail = Encoded(avif);
        thumbnail.thumbnail = true;
        thumbnail.exif = ExifPayload({});
        QTest::addRow("%s with a thumbnail", format)
            << HeifBytes(thumbnail) << QStringLiteral("40x30 depth 24 ppi 300/300");
        HeifFixture deep = Encoded(avif);
        deep.bitDepth = 12;
        QTest::addRow("%s 12 bits", format) << HeifBytes(deep) << QStringLiteral("40x30 depth 36 ppi 96/96");
    }
    HeifFixture ten = Encoded(false);
    ten.bitDepth = 10;
    ten.width = 64;
    ten.height = 48;
    QTest::newRow("heic 10 bits, 64x48") << HeifBytes(ten) << QStringLiteral("64x48 depth 30 ppi 96/96");
    HeifFixture grey = Encoded(false);
    grey.grey = true;
    QTest::newRow("heic grey") << HeifBytes(grey) << QStringLiteral("40x30 depth 24 ppi 96/96");
    HeifFixture bare = Encoded(false);
    ExifFixture bigEndian;
    bigEndian.bigEndian = true;
    bigEndian.xNumerator = 240;
    bigEndian.yNumerator = 180;
    bare.exif = ExifPayload(bigEndian).mid(6); // the TIFF structure without "Exif\0\0"
    QTest::newRow("heic exif without identifier, big-endian")
        << HeifBytes(bare) << QStringLiteral("40x30 depth 24 ppi 240/180");
    HeifFixture noX = Encoded(false);
    ExifFixture onlyY;
    // With x missing, the y value alone is not used: both axes fall back to 96.
    onlyY.withX = false;
    noX.exif = ExifPayload(onlyY);
    QTest::newRow("heic exif without x resolution")
        << HeifBytes(noX) << QStringLiteral("40x30 depth 24 ppi 96/96");
}

void TestHeifHeader::sizeMatchesLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Numbers the properties from 1 in list order and links each of them to the image, so list
    // order is the order in which they are applied.
    const auto with = [](QList<QByteArray> properties) {
        HeifBoxFile file;
        file.properties = properties;
        QList<int> indices;
        for (int i = 1; i <= properties.size(); ++i)
            indices.append(i);
        file.items[0].properties = indices;
        return HeifBoxFileBytes(file);
    };
    const QByteArray ispe = IspeBox(40, 30);
    const QByteArray hvcc = HvccBox(8);

    AddRow("plain", with({ispe, hvcc}), "40x30 depth 24 ppi 96/96");
    AddRow("irot 90", with({ispe, hvcc, IrotBox(1)}), "30x40 depth 24 ppi 96/96");
    AddRow("irot 180", with({ispe, hvcc, IrotBox(2)}), "40x30 depth 24 ppi 96/96");
    AddRow("irot 270", with({ispe, hvcc, IrotBox(3)}), "30x40 depth 24 ppi 96/96");
    // 5 keeps its low two bits, 1, so it turns 90 degrees like IrotBox(1).
    AddRow("irot byte 5, the low two bits count", with({ispe, hvcc, IrotBox(5)}), "30x40 depth 24 ppi 96/96");
    // Properties before ispe are ignored, since ispe sets the size that irot and clap change.
    AddRow("irot before ispe is ignored", with({IrotBox(1), ispe, hvcc}), "40x30 depth 24 ppi 96/96");
    AddRow("imir vertical", with({ispe, hvcc, ImirBox(0)}), "40x30 depth 24 ppi 96/96");
    AddRow("imir horizontal after irot", with({ispe, hvcc, IrotBox(1), ImirBox(1)}),
           "30x40 depth 24 ppi 96/96");
    // Width and height come from the numerator/denominator pairs, 33/1 by 25/1; the offset pairs
    // do not change the size.
    AddRow("clap whole pixels", with({ispe, hvcc, ClapBox(33, 1, 25, 1, -3, 2, 2, 1)}),
           "33x25 depth 24 ppi 96/96");
    // 77/2 = 38.5 and 51/2 = 25.5 round up to 39 and 26.
    AddRow("clap halves round up", with({ispe, hvcc, ClapBox(77, 2, 51, 2)}), "39x26 depth 24 ppi 96/96");
    // 39999999/1000000 = 39.999999 and 2999999/100000 = 29.99999 give 40 and 30.
    AddRow("clap fractions reduced first", with({ispe, hvcc, ClapBox(39999999, 1000000, 2999999, 100000)}),
           "40x30 depth 24 ppi 96/96");
    // A crop larger than the ispe size is taken as it stands, not clamped to 40x30.
    AddRow("clap larger than the image", with({ispe, hvcc, ClapBox(400, 1, 300, 1)}),
           "400x300 depth 24 ppi 96/96");
    // The order of clap and irot decides the result: crop then turn gives 25x33, turn then crop
    // gives 33x25.
    AddRow("clap then irot", with({ispe, hvcc, ClapBox(33, 1, 25, 1), IrotBox(1)}),
           "25x33 depth 24 ppi 96/96");
    AddRow("irot then clap", with({ispe, hvcc, IrotBox(1), ClapBox(33, 1, 25, 1)}),
           "33x25 depth 24 ppi 96/96");
    AddRow("clap before ispe is ignored", with({ClapBox(33, 1, 25, 1), ispe, hvcc}),
           "40x30 depth 24 ppi 96/96");
    // The second ispe replaces the size and drops the turn applied before it.
    AddRow("a second ispe starts again", with({ispe, hvcc, IrotBox(1), IspeBox(50, 20)}),
           "50x20 depth 24 ppi 96/96");
    // Without ispe the size is 0x0, not a rejection.
    AddRow("no ispe", with({hvcc}), "0x0 depth 24 ppi 96/96");
    // 32768 is still accepted; the damaged rows reject 32769.
    AddRow("32768 wide", with({IspeBox(32768, 2), hvcc}), "32768x2 depth 24 ppi 96/96");

    // A grid of four hidden 10-bit tiles, measured by its own ispe.
    HeifBoxFile grid;
    // Property 1 is the grid's own 80x60 ispe; properties 2 and 3 are the tiles' 40x30 ispe and
    // 10-bit hvcC, which give depth 30.
    grid.properties = {IspeBox(80, 60), IspeBox(40, 30), HvccBox(10)};
    grid.items = {Item(1, "grid", {1})};
    grid.items[0].data = QByteArray("\0\0\1\1\0\x50\0\x3C", 8); // 2x2 tiles, 80x60
    for (quint32 tile = 2; tile <= 5; ++tile) {
        grid.items.append(Item(tile, "hvc1", {2, 3}));
        grid.items.last().hidden = true;
    }
    grid.references = {{"dimg", 1, {2, 3, 4, 5}}};
    AddRow("grid", HeifBoxFileBytes(grid), "80x60 depth 30 ppi 96/96");
    grid.properties.append(IrotBox(1));
    // Property 4 is the irot just appended, applied to the grid item only.
    grid.items[0].properties = {1, 4};
    AddRow("grid turned by irot", HeifBoxFileBytes(grid), "60x80 depth 30 ppi 96/96");
    // The grid's description moves into the idat box and the result is unchanged.
    grid.items[0].constructionMethod = 1;
    AddRow("grid described in the idat box", HeifBoxFileBytes(grid), "60x80 depth 30 ppi 96/96");
}

void TestHeifHeader::depthMatchesLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Depth is three times the coded bits for hvcC and av1C alike.
    for (int bits : {8, 10, 12}) {
        HeifBoxFile heic;
        heic.properties = {IspeBox(40, 30), HvccBox(bits)};
        QTest::addRow("hvcC %d bits", bits)
            << HeifBoxFileBytes(heic) << QStringLiteral("40x30 depth %1 ppi 96/96").arg(3 * bits);
        HeifBoxFile avif;
        avif.majorBrand = "avif";
        avif.compatibleBrands = {"avif", "mif1"};
        avif.items[0].type = "av01";
        avif.properties = {IspeBox(40, 30), Av1cBox(bits)};
        QTest::addRow("av1C %d bits", bits)
            << HeifBoxFileBytes(avif) << QStringLiteral("40x30 depth %1 ppi 96/96").arg(3 * bits);
    }
    HeifBoxFile pixi;
    pixi.properties = {IspeBox(40, 30), HvccBox(8), PixiBox(10)};
    pixi.items[0].properties = {1, 2, 3};
    // The pixi box's 10 bits are ignored; hvcC's 8 give 24.
    AddRow("pixi is not read, the coded depth counts", HeifBoxFileBytes(pixi), "40x30 depth 24 ppi 96/96");

    HeifBoxFile vvc;
    vvc.items[0].type = "vvc1";
    // Version, frame rate, layers, then bit depth 10 present.
    vvc.properties = {IspeBox(40, 30), BmffBox("vvcC", QByteArray("\x01\0\0\x00\x14\0", 6))};
    AddRow("vvcC 10 bits", HeifBoxFileBytes(vvc), "40x30 depth 30 ppi 96/96");
    vvc.properties[1] = BmffBox("vvcC", QByteArray("\x01\0\0\x00\x04\0", 6));
    AddRow("vvcC without a bit depth", HeifBoxFileBytes(vvc), "40x30 depth 24 ppi 96/96");

    HeifBoxFile hidden;
    hidden.properties = {IspeBox(40, 30), HvccBox(10)};
    // Index 0 sits between ispe and hvcC; the rows below show the outcome depends on where it
    // stands.
    hidden.items[0].properties = {1, 0, 2};
    AddRow("index 0 before hvcC: no HEVC configuration", HeifBoxFileBytes(hidden), "rejected");
    hidden.items[0].properties = {1, 2, 0};
    AddRow("index 0 after hvcC", HeifBoxFileBytes(hidden), "40x30 depth 30 ppi 96/96");
    HeifBoxFile avifHidden;
    avifHidden.items[0].type = "av01";
    avifHidden.properties = {IspeBox(40, 30), Av1cBox(10)};
    avifHidden.items[0].properties = {1, 0, 2};
    // For AV1 the same placement gives the default depth 24 instead of a rejection.
    AddRow("index 0 before av1C: depth unknown", HeifBoxFileBytes(avifHidden), "40x30 depth 24 ppi 96/96");

    // Derived images take the depth of the first image they derive from.
    HeifBoxFile grid;
    // Property 2 is the tiles' 40x30 ispe; item 2 carries av1C 12 bits (depth 36), item 3 hvcC 8
    // bits (depth 24).
    grid.properties = {IspeBox(80, 30), IspeBox(40, 30), Av1cBox(12), HvccBox(8)};
    grid.items = {Item(1, "grid", {1}), Item(2, "av01", {2, 3}), Item(3, "hvc1", {2, 4})};
    grid.references = {{"dimg", 1, {2, 3}}};
    // The first tile in the dimg list decides the depth: item 2 first gives 36, item 3 first gives
    // 24.
    AddRow("grid of an AV1 tile first", HeifBoxFileBytes(grid), "80x30 depth 36 ppi 96/96");
    grid.references = {{"dimg", 1, {3, 2}}};
    AddRow("grid of an HEVC tile first", HeifBoxFileBytes(grid), "80x30 depth 24 ppi 96/96");
    grid.references = {};
    // With no tiles, an empty list, the grid itself, a missing item or a cycle, the depth falls
    // back to 24.
    AddRow("grid without tiles", HeifBoxFileBytes(grid), "80x30 depth 24 ppi 96/96");
    grid.references = {{"dimg", 1, {}}};
    AddRow("grid with an empty tile list", HeifBoxFileBytes(grid), "80x30 depth 24 ppi 96/96");
    grid.references = {{"dimg", 1, {1, 2}}};
    AddRow("grid of itself first", HeifBoxFileBytes(grid), "80x30 depth 24 ppi 96/96");
    grid.items.append(Item(4, "iden", {2}));
    grid.references = {{"dimg", 1, {4}}, {"dimg", 4, {2}}};
    // The depth is followed through the identity item 4 to item 2's av1C, giving 36.
    AddRow("grid of an identity of an AV1 image", HeifBoxFileBytes(grid), "80x30 depth 36 ppi 96/96");
    grid.references = {{"dimg", 1, {9}}};
    AddRow("grid of an item that does not exist", HeifBoxFileBytes(grid), "80x30 depth 24 ppi 96/96");
    grid.references = {{"dimg", 1, {4}}, {"dimg", 4, {1}}};
    // Items 1 and 4 derive from each other; the lookup still ends, with the default depth.
    AddRow("grid and identity deriving from each other", HeifBoxFileBytes(grid), "80x30 depth 24 ppi 96/96");

    HeifBoxFile chain;
    chain.properties = {IspeBox(80, 60), HvccBox(10)};
    chain.items.clear();
    // Items 1 to 40 are identities, each deriving from the next id, and item 41 ends the chain
    // with a 10-bit hvcC, so the depth is found 40 steps down.
    for (quint32 id = 1; id <= 40; ++id) {
        chain.items.append(Item(id, "iden", {1}));
        chain.references.append({"dimg", id, {id + 1}});
    }
    chain.items.append(Item(41, "hvc1", {1, 2}));
    AddRow("40 identities deep", HeifBoxFileBytes(chain), "80x60 depth 30 ppi 96/96");
}

void TestHeifHeader::exifMatchesLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    AddRow("exif item", HeifBoxFileBytes(WithExif()), "40x30 depth 24 ppi 300/300");
    HeifBoxFile offsetZero = WithExif();
    // The second argument is the offset field written before the identifier: 0 still finds it, 7
    // does not, and 0xFFFFFF00 points past the block.
    offsetZero.items[1].data = HeifExifItem(ExifPayload({}), 0);
    AddRow("offset field 0 before the identifier", HeifBoxFileBytes(offsetZero),
           "40x30 depth 24 ppi 300/300");
    offsetZero.items[1].data = HeifExifItem(ExifPayload({}), 7);
    AddRow("offset field one too far", HeifBoxFileBytes(offsetZero), "40x30 depth 24 ppi 96/96");
    offsetZero.items[1].data = HeifExifItem(ExifPayload({}), 0xFFFFFF00);
    AddRow("offset field past the block", HeifBoxFileBytes(offsetZero), "40x30 depth 24 ppi 96/96");
    // Two bytes are too short to hold an offset field at all.
    offsetZero.items[1].data = QByteArray("\0\0", 2);
    AddRow("block of two bytes", HeifBoxFileBytes(offsetZero), "40x30 depth 24 ppi 96/96");

    // Where the data lies and how iloc describes it.
    HeifBoxFile idat = WithExif();
    // Construction method 1 stores the Exif data in the idat box.
    idat.items[1].constructionMethod = 1;
    AddRow("in the idat box", HeifBoxFileBytes(idat), "40x30 depth 24 ppi 300/300");
    // The data is split into three extents counted from a 4-byte base offset.
    idat.items[1].extents = 3;
    idat.baseOffsetSize = 4;
    AddRow("in the idat box, three extents from a base", HeifBoxFileBytes(idat),
           "40x30 depth 24 ppi 300/300");
    HeifBoxFile extents = WithExif();
    extents.items[1].extents = 4;
    AddRow("four extents", HeifBoxFileBytes(extents), "40x30 depth 24 ppi 300/300");
    struct Layout
    {
        const char *name;
        int version, offsetSize, lengthSize, baseOffsetSize, indexSize;
        const char *expected;
    };
    const Layout layouts[] = {
        {"iloc version 0", 0, 4, 4, 0, 0, "40x30 depth 24 ppi 300/300"},
        {"iloc version 1, 8-byte offsets and lengths", 1, 8, 8, 0, 0, "40x30 depth 24 ppi 300/300"},
        {"iloc version 1, 8-byte base", 1, 4, 4, 8, 0, "40x30 depth 24 ppi 300/300"},
        {"iloc version 1, no offsets, 4-byte base", 1, 0, 4, 4, 0, "40x30 depth 24 ppi 300/300"},
        {"iloc version 1, no lengths: nothing read", 1, 4, 0, 0, 0, "40x30 depth 24 ppi 96/96"},
        // Version 1 may carry extent indices, but libheif reads none there:
        // every extent is read four bytes early and the data lies outside.
        {"iloc version 1 with extent indices", 1, 4, 4, 0, 4, "rejected"},
        {"iloc version 2", 2, 4, 4, 0, 0, "40x30 depth 24 ppi 300/300"},
        {"iloc version 2, 4-byte indices", 2, 4, 4, 4, 4, "40x30 depth 24 ppi 300/300"},
        {"iloc version 2, 8-byte indices", 2, 8, 4, 0, 8, "40x30 depth 24 ppi 300/300"},
    };
    for (const Layout &layout : layouts) {
        HeifBoxFile file = WithExif();
        // Every layout splits the Exif data into two extents, so the offset, length, base and
        // index sizes are all exercised.
        file.items[1].extents = 2;
        file.ilocVersion = layout.version;
        file.offsetSize = layout.offsetSize;
        file.lengthSize = layout.lengthSize;
        file.baseOffsetSize = layout.baseOffsetSize;
        file.indexSize = layout.indexSize;
        if (layout.offsetSize == 0)
            file.items[1].extents = 1; // every extent would start at the base
        AddRow(layout.name, HeifBoxFileBytes(file), layout.expected);
    }
    HeifBoxFile wide = WithExif();
    // Ids above 65535 need 32-bit item ids, which iloc version 2 allows.
    wide.items[0].id = 70000;
    wide.primary = 70000;
    wide.items[1].id = 70001;
    wide.references = {{"cdsc", 70001, {70000}}};
    wide.ilocVersion = 2;
    wide.wideIndices = true;
    AddRow("32-bit item ids, 2-byte property indices", HeifBoxFileBytes(wide), "40x30 depth 24 ppi 300/300");

    // Which Exif item counts: the lowest id describing the primary image
    // that holds a resolution, whatever the order of the references.
    HeifBoxFile two = WithExif();
    // Item 3 is listed before item 2, and so are its references, yet the lower id 2 with 300 ppi
    // wins.
    two.items = {two.items[0], ExifItem(3, ExifItemData(240, 240)), ExifItem(2, ExifItemData(300, 300))};
    two.references = {{"cdsc", 3, {1}}, {"cdsc", 2, {1}}};
    AddRow("two exif items, the lower id first", HeifBoxFileBytes(two), "40x30 depth 24 ppi 300/300");
    ExifFixture noX;
    noX.withX = false;
    two.items[2].data = HeifExifItem(ExifPayload(noX));
    // Item 2 has no x resolution, so item 3's 240 counts.
    AddRow("the lower id without a resolution", HeifBoxFileBytes(two), "40x30 depth 24 ppi 240/240");
    two.items[2].data = ExifItemData(0, 300);
    // A resolution of 0 in item 2 stops the search: item 3's 240 is not used and 96 applies.
    AddRow("the lower id with a resolution of 0 ends the search", HeifBoxFileBytes(two),
           "40x30 depth 24 ppi 96/96");
    two.items[2].data = ExifItemData(118, 118, 3);
    // 118 per centimetre gives 118 × 2.54 = 299.72 ppi on both axes.
    AddRow("per centimetre", HeifBoxFileBytes(two),
           QStringLiteral("40x30 depth 24 ppi %1/%1").arg(Number(118 * 2.54)));

    HeifBoxFile thumbnail = WithExif();
    thumbnail.items.append(Item(3, "hvc1", {1, 2}));
    // The Exif describes item 3, which is a thumbnail of item 1, not the primary image, so 96
    // applies.
    thumbnail.references = {{"thmb", 3, {1}}, {"cdsc", 2, {3}}};
    AddRow("exif of the thumbnail only", HeifBoxFileBytes(thumbnail), "40x30 depth 24 ppi 96/96");
    HeifBoxFile unlinked = WithExif();
    unlinked.references = {};
    AddRow("exif describing nothing", HeifBoxFileBytes(unlinked), "40x30 depth 24 ppi 96/96");
    HeifBoxFile untyped = WithExif();
    untyped.items[1].type = {};
    // An empty type leaves the item unrecognised as Exif.
    AddRow("item without a type (infe version 0)", HeifBoxFileBytes(untyped), "40x30 depth 24 ppi 96/96");
    HeifBoxFile hiddenExif = WithExif();
    hiddenExif.items[1].hidden = true;
    // Hidden makes no difference for Exif; its resolution is still read.
    AddRow("hidden exif item", HeifBoxFileBytes(hiddenExif), "40x30 depth 24 ppi 300/300");
    HeifBoxFile xmp = WithExif();
    xmp.items.append(Item(3, "mime"));
    xmp.items.last().data = "<x:xmpmeta/>";
    xmp.references.append({"cdsc", 3, {1}});
    AddRow("exif and xmp", HeifBoxFileBytes(xmp), "40x30 depth 24 ppi 300/300");
}

void TestHeifHeader::damagedFilesMatchLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // The default file: item 1, a 40x30 hvc1 image whose properties are ispe (1) and an 8-bit hvcC
    // (2).
    const HeifBoxFile plain;
    const QByteArray plainBytes = HeifBoxFileBytes(plain);

    // The file type and the handler.
    HeifBoxFile brands = plain;
    brands.compatibleBrands = {"msf1", "miaf"};
    AddRow("no brand libheif reads", HeifBoxFileBytes(brands), "rejected");
    brands.compatibleBrands = {"avif"};
    AddRow("heic named avif among its brands", HeifBoxFileBytes(brands), "40x30 depth 24 ppi 96/96");
    brands.compatibleBrands = {};
    AddRow("no compatible brand", HeifBoxFileBytes(brands), "rejected");
    HeifBoxFile handler = plain;
    handler.handler = "vide";
    AddRow("video handler", HeifBoxFileBytes(handler), "rejected");
    handler.handler = {};
    AddRow("no handler box", HeifBoxFileBytes(handler), "40x30 depth 24 ppi 96/96");

    // Box sizes.
    HeifBoxFile tail = plain;
    tail.metaTail = "abc";
    // Three bytes cannot form a box header, so meta is rejected.
    AddRow("three stray bytes at the end of meta", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BmffBox("free", "abc");
    AddRow("free box at the end of meta", HeifBoxFileBytes(tail), "40x30 depth 24 ppi 96/96");
    tail.metaTail = BigEndian32(4) + "free";
    // A size of 4 is smaller than the 8-byte box header.
    AddRow("box of 4 bytes in meta", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BigEndian32(0) + "free";
    AddRow("box of size 0 in meta", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BigEndian32(1) + "free" + BigEndian64(16);
    // Size 1 means a 64-bit size follows; 16 covers exactly the header and that size.
    AddRow("box with a 64-bit size in meta", HeifBoxFileBytes(tail), "40x30 depth 24 ppi 96/96");
    tail.metaTail = NestedBoxes(19);
    AddRow("boxes nested 21 deep", HeifBoxFileBytes(tail), "40x30 depth 24 ppi 96/96");
    tail.metaTail = NestedBoxes(20);
    AddRow("boxes nested 22 deep", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BmffBox("pixi", QByteArray("\0\0\0\0\3\x08\x08", 7));
    AddRow("pixi short of its channels", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BmffBox("colr", QByteArray("nclx") + QByteArray(7, '\1'));
    // An nclx colour with 7 bytes after its type is accepted; one byte fewer is rejected.
    AddRow("nclx colour", HeifBoxFileBytes(tail), "40x30 depth 24 ppi 96/96");
    tail.metaTail = BmffBox("colr", QByteArray("nclx") + QByteArray(6, '\1'));
    AddRow("nclx colour a byte short", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BmffBox("colr", "abcd");
    AddRow("colour of an unknown type", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BmffFullBox("iinf", 0, 0, BigEndian16(0) + "not boxes");
    // A second iinf with a count of 0 is not read, so its garbage is harmless; a count of 1 makes
    // it read and rejected.
    AddRow("second iinf box, of 0 items, not read", HeifBoxFileBytes(tail), "40x30 depth 24 ppi 96/96");
    tail.metaTail = BmffFullBox("iinf", 0, 0, BigEndian16(1) + "not boxes");
    AddRow("second iinf box, damaged", HeifBoxFileBytes(tail), "rejected");
    tail.metaTail = BmffFullBox("hdlr", 0, 0, QByteArray(20, 'x') + "no end");
    AddRow("second hdlr box with an unterminated name", HeifBoxFileBytes(tail), "rejected");

    // Top-level boxes.
    AddRow("garbage after mdat", plainBytes + "garbage that is no box", "40x30 depth 24 ppi 96/96");
    QByteArray freeFirst = plainBytes;
    freeFirst.insert(HeifBoxOffset(plainBytes, "meta"), BmffBox("free", "xyz"));
    AddRow("free box before meta", freeFirst, "40x30 depth 24 ppi 96/96");
    QByteArray zeroFirst = plainBytes;
    zeroFirst.insert(HeifBoxOffset(plainBytes, "meta"), BigEndian32(0) + "free");
    AddRow("box of size 0 before meta", zeroFirst, "rejected");
    HeifBoxFile wider = plain;
    wider.properties[0] = IspeBox(50, 20);
    // The meta box appended after mdat replaces the first one's 40x30 with its own 50x20.
    AddRow("a second meta box after mdat counts", plainBytes + MetaBox(HeifBoxFileBytes(wider)),
           "50x20 depth 24 ppi 96/96");
    // The last byte before mdat is dropped, so a box before it claims more than remains.
    AddRow("meta box past the end", plainBytes.left(HeifBoxOffset(plainBytes, "mdat") - 1), "rejected");

    // Items, properties and their data.
    HeifBoxFile primary = plain;
    primary.primary = 7;
    // Id 7 names no item.
    AddRow("primary item missing", HeifBoxFileBytes(primary), "rejected");
    primary = WithExif();
    primary.primary = 2;
    AddRow("primary item is exif", HeifBoxFileBytes(primary), "rejected");
    primary = plain;
    primary.items[0].hidden = true;
    AddRow("primary item hidden", HeifBoxFileBytes(primary), "rejected");
    HeifBoxFile items = plain;
    items.items.append(Item(2, "hvc1"));
    // Every image is checked, not just the primary one, so the extra item 2 can reject the file.
    AddRow("second image without properties", HeifBoxFileBytes(items), "rejected");
    items.items.last().properties = {1, 3};
    // Index 3 points past the two properties in ipco.
    AddRow("second image with a property past ipco", HeifBoxFileBytes(items), "rejected");
    items.items.last().properties = {1};
    AddRow("second HEVC image without hvcC", HeifBoxFileBytes(items), "rejected");
    items.items.last().type = "av01";
    AddRow("AV1 image without av1C", HeifBoxFileBytes(items), "rejected");
    items.items.last().type = "hvc1";
    items.items.last().properties = {2};
    // Item 2 with hvcC but no ispe passes.
    AddRow("image without ispe is fine", HeifBoxFileBytes(items), "40x30 depth 24 ppi 96/96");
    items.properties.append(IspeBox(32769, 10));
    // Property 3 gives item 2 a width of 32769, just over the accepted 32768.
    items.items.last().properties = {2, 3};
    AddRow("image wider than 32768", HeifBoxFileBytes(items), "rejected");
    items = WithExif();
    // The Exif item has no iloc entry.
    items.items[1].located = false;
    AddRow("exif item without location", HeifBoxFileBytes(items), "rejected");
    items = WithExif();
    items.items[1].constructionMethod = 2;
    AddRow("construction method 2", HeifBoxFileBytes(items), "rejected");
    items = WithExif();
    items.items.append(Item(3, "mime"));
    items.items.last().data = "x";
    items.items.last().located = false;
    AddRow("xmp item without location", HeifBoxFileBytes(items), "rejected");

    // References.
    HeifBoxFile refs = WithExif();
    refs.items.append(Item(3, "hvc1", {1, 2}));
    refs.references = {{"cdsc", 2, {1, 3}}};
    // Each bad reference below rejects the whole file, even though it does not touch the primary
    // image's size.
    AddRow("exif describing two images", HeifBoxFileBytes(refs), "rejected");
    refs.references = {{"cdsc", 2, {2}}};
    AddRow("exif describing itself", HeifBoxFileBytes(refs), "rejected");
    refs.references = {{"cdsc", 2, {1}}, {"prem", 2, {1}}};
    AddRow("premultiplied mark from exif", HeifBoxFileBytes(refs), "rejected");
    refs.references = {{"cdsc", 2, {1}}, {"thmb", 3, {1}}};
    // Item 3 is a thumbnail of item 1; the Exif of item 1 still gives 300.
    AddRow("thumbnail", HeifBoxFileBytes(refs), "40x30 depth 24 ppi 300/300");
    refs.references = {{"thmb", 3, {1, 2}}};
    AddRow("thumbnail of two images", HeifBoxFileBytes(refs), "rejected");
    refs.references = {{"thmb", 3, {2}}};
    AddRow("thumbnail of exif", HeifBoxFileBytes(refs), "rejected");
    refs.references = {{"thmb", 3, {3}}};
    AddRow("thumbnail of itself", HeifBoxFileBytes(refs), "rejected");
    refs.items.append(Item(4, "hvc1", {1, 2}));
    refs.references = {{"thmb", 3, {1}}, {"thmb", 4, {3}}};
    // Item 4 is a thumbnail of item 3, which is itself a thumbnail, and is rejected when item 4's
    // id is the higher one.
    AddRow("thumbnail of a thumbnail with a lower id", HeifBoxFileBytes(refs), "rejected");
    refs.references = {{"thmb", 4, {1}}, {"thmb", 3, {4}}};
    // The same chain with the ids swapped is accepted.
    AddRow("thumbnail of a thumbnail with a higher id", HeifBoxFileBytes(refs), "40x30 depth 24 ppi 96/96");
    refs.references = {{"auxl", 3, {1}}};
    AddRow("auxiliary image without auxC", HeifBoxFileBytes(refs), "rejected");
    // Property 3 marks item 3 as an alpha image through its auxiliary-type URN; without it the
    // auxl reference is rejected.
    refs.properties.append(BmffFullBox("auxC", 0, 0, QByteArray("urn:mpeg:hevc:2015:auxid:1\0", 27)));
    refs.items[2].properties = {1, 2, 3};
    AddRow("alpha image", HeifBoxFileBytes(refs), "40x30 depth 24 ppi 96/96");
    refs.references = {{"auxl", 3, {3}}};
    AddRow("alpha image of itself", HeifBoxFileBytes(refs), "rejected");
}

void TestHeifHeader::xmpMatchesLibheif_data()
{
    // XMP stored deflated is inflated when libheif opens the file; a stream
    // it cannot inflate makes the file no image.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>";
    // compress() writes a zlib stream with a 2-byte header and an Adler-32 trailer; the buffer is
    // cut to the size it reports.
    const auto zlibStream = [](const QByteArray &data) {
        uLongf size = compressBound(uLong(data.size()));
        QByteArray stream(qsizetype(size), '\0');
        compress(reinterpret_cast<Bytef *>(stream.data()), &size,
                 reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()));
        return stream.left(qsizetype(size));
    };
    const QByteArray stream = zlibStream(xmp);
    const auto withXmp = [](const QByteArray &data, const QByteArray &encoding) {
        // Adds the XMP as item 3, a mime item describing item 1 beside the Exif.
        HeifBoxFile file = WithExif();
        file.items.append(Item(3, "mime"));
        file.items.last().data = data;
        file.items.last().contentEncoding = encoding;
        file.references.append({"cdsc", 3, {1}});
        return HeifBoxFileBytes(file);
    };
    const QString measured = QStringLiteral("40x30 depth 24 ppi 300/300");
    AddRow("plain", withXmp(xmp, {}), measured);
    AddRow("another encoding is not read", withXmp(xmp, "gzip"), measured);
    AddRow("deflated", withXmp(stream, "deflate"), measured);
    // Bytes after the end of the stream are ignored.
    AddRow("deflated, bytes after the stream", withXmp(stream + "tail", "deflate"), measured);
    // The stream of empty input is valid and accepted, while the empty item in the "empty" row is
    // not.
    AddRow("deflated nothing", withXmp(zlibStream({}), "deflate"), measured);
    AddRow("deflated, cut short", withXmp(stream.chopped(5), "deflate"), "rejected");
    AddRow("deflated, header only", withXmp(stream.left(2), "deflate"), "rejected");
    AddRow("deflated, empty", withXmp({}, "deflate"), "rejected");
    // mid(2) drops the zlib header, leaving a raw deflate stream that is not accepted.
    AddRow("deflated, raw without the zlib header", withXmp(stream.mid(2), "deflate"), "rejected");
    QByteArray checksum = stream;
    // Flips the lowest bit of the last byte, which belongs to the Adler-32 trailer.
    checksum[checksum.size() - 1] = char(checksum.back() ^ 1);
    AddRow("deflated, wrong checksum", withXmp(checksum, "deflate"), "rejected");
    // Plain text labelled as deflate is not a zlib stream.
    AddRow("not deflated", withXmp(xmp, "deflate"), "rejected");
}

void TestHeifHeader::inflatesUpToTheLimit_data()
{
    QTest::addColumn<qint64>("inflatedSize");
    QTest::addColumn<QString>("expected");
    // 512 MiB is 536870912 bytes; one byte more is rejected.
    QTest::newRow("512 MiB") << qint64(512) * 1024 * 1024 << QStringLiteral("40x30 depth 24 ppi 96/96");
    QTest::newRow("a byte more") << qint64(512) * 1024 * 1024 + 1 << QStringLiteral("rejected");
}

void TestHeifHeader::inflatesUpToTheLimit()
{
    // A deflated item of zeros, inflating to 512 MiB or a byte more.
    QFETCH(qint64, inflatedSize);
    QFETCH(QString, expected);
    z_stream stream = {};
    QCOMPARE(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray deflated;
    char out[64 * 1024];
    // Refills the input with up to 1 MiB of zeros only once deflate has consumed the last block.
    // It loops until all inflatedSize bytes are consumed, so the extra row ends with a 1-byte
    // block.
    for (qint64 left = inflatedSize; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const qint64 count = std::min<qint64>(left, zeros.size());
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            stream.avail_in = uInt(count);
            left -= count;
        }
        stream.next_out = reinterpret_cast<Bytef *>(out);
        stream.avail_out = sizeof out;
        deflate(&stream, Z_NO_FLUSH);
        // Each pass keeps whatever deflate wrote into the 64 KiB buffer.
        deflated.append(out, qsizetype(sizeof out - stream.avail_out));
    }
    int result = Z_OK;
    // Z_FINISH may need several passes to flush everything, until deflate reports Z_STREAM_END.
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(out);
        stream.avail_out = sizeof out;
        result = deflate(&stream, Z_FINISH);
        deflated.append(out, qsizetype(sizeof out - stream.avail_out));
    }
    deflateEnd(&stream);

    HeifBoxFile file;
    // Item 2 is a deflated mime item with no reference; it is inflated all the same, which is why
    // its size alone decides.
    file.items.append(Item(2, "mime"));
    file.items.last().data = deflated;
    file.items.last().contentEncoding = "deflate";
    const QByteArray bytes = HeifBoxFileBytes(file);
    QCOMPARE(Libheif(bytes), expected);
    const ByteSource source(Bytes(bytes));
    // Checked with a single default-sized source rather than through Ours.
    QCOMPARE(Describe(ProbeHeif(source)), expected);
}

void TestHeifHeader::everyCutMatchesLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    HeifFixture heic = Encoded(false);
    heic.exif = ExifPayload({});
    heic.thumbnail = true;
    QTest::newRow("heic with exif and a thumbnail") << HeifBytes(heic);
    HeifBoxFile idat = WithExif();
    idat.items[1].constructionMethod = 1;
    idat.items[1].extents = 2;
    QTest::newRow("hand-built, exif in the idat box") << HeifBoxFileBytes(idat);
}

void TestHeifHeader::everyCutMatchesLibheif()
{
    // Every length of the file: each cut must be rejected or measured
    // exactly as libheif would. A cut anywhere before the end of the last
    // item's data is rejected, as libheif takes in every item's data.
    QFETCH(QByteArray, bytes);
    if (bytes.isEmpty())
        QSKIP("libheif cannot encode this file here");
    int measured = 0;
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        // Checks every prefix from the empty one up to the whole file, each in all three chunk
        // sizes.
        const QByteArray part = bytes.left(cut);
        const QString expected = Libheif(part);
        measured += expected != QLatin1String("rejected");
        const QString got = Ours(part);
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("cut %1: %2, libheif: %3").arg(cut).arg(got, expected)));
    }
    // At least one prefix, at least the whole file, must be measured, so the loop cannot pass
    // while every cut is rejected.
    QVERIFY(measured > 0);
}

void TestHeifHeader::everyByteChangeMatchesLibheif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    HeifFixture heic = Encoded(false);
    heic.exif = ExifPayload({});
    heic.thumbnail = true;
    QTest::newRow("heic with exif and a thumbnail") << HeifBytes(heic);
    HeifFixture avif = Encoded(true);
    avif.exif = ExifPayload({});
    avif.rotation = 90;
    QTest::newRow("avif with exif, turned") << HeifBytes(avif);
    HeifBoxFile grid;
    grid.properties = {IspeBox(80, 30), IspeBox(40, 30), HvccBox(10), ClapBox(77, 2, 51, 2), IrotBox(1)};
    grid.items = {Item(1, "grid", {1, 4, 5}), Item(2, "hvc1", {2, 3}), Item(3, "hvc1", {2, 3}),
                  ExifItem(4, ExifItemData(240, 180))};
    grid.items[0].data = QByteArray("\0\0\0\1\0\x50\0\x1E", 8);
    grid.items[0].constructionMethod = 1;
    grid.items[3].constructionMethod = 1;
    grid.references = {{"dimg", 1, {2, 3}}, {"cdsc", 4, {1}}};
    QTest::newRow("hand-built grid, clap, irot, exif in idat") << HeifBoxFileBytes(grid);
}

void TestHeifHeader::everyByteChangeMatchesLibheif()
{
    // Each byte of the boxes before the item data set to 0, to 0xFF and to
    // its value plus one: sizes, counts, versions, ids, types and offsets
    // all go wrong in turn, and every answer must still be libheif's.
    QFETCH(QByteArray, bytes);
    if (bytes.isEmpty())
        QSKIP("libheif cannot encode this file here");
    const qsizetype mdat = HeifBoxOffset(bytes, "mdat");
    QVERIFY(mdat > 0);
    int measured = 0;
    // The range covers every byte before mdat and mdat's own 8-byte header.
    for (qsizetype at = 0; at < mdat + 8; ++at) {
        // bytes[at] + 1 wraps in char, so 0xFF becomes 0 and one value then repeats.
        for (const char value : {char(0), char(0xFF), char(bytes[at] + 1)}) {
            QByteArray changed = bytes;
            changed[at] = value;
            const QString expected = Libheif(changed);
            measured += expected != QLatin1String("rejected");
            const QString got = Ours(changed);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("byte %1 set to %2: %3, libheif: %4")
                                     .arg(at)
                                     .arg(quint8(value))
                                     .arg(got, expected)));
        }
    }
    // Some changes must still be measured, otherwise a reader that rejects everything would pass.
    QVERIFY(measured > 0);
}

void TestHeifHeader::readsOnlyHeaders()
{
    // A camera-sized coded image of 8 MB, the Exif item after it: the reader
    // reads the boxes and the Exif data, never the image.
    HeifBoxFile file = WithExif();
    // Item 1's coded data becomes 8 MiB, placed before the Exif item's data.
    file.items[0].data = QByteArray(8 * 1024 * 1024, '\x11');
    const QByteArray bytes = HeifBoxFileBytes(file);
    const ByteSource source(Bytes(bytes));
    QCOMPARE(Describe(ProbeHeif(source)), QStringLiteral("40x30 depth 24 ppi 300/300"));
    // At most 32 KiB may be read, far less than the 8 MiB of image data.
    QCOMPARE_LE(source.bytesRead(), 32u * 1024);
}

void TestHeifHeader::exifOrientation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("orientation");
    // Replaces item 2's Exif with one that carries only the given orientation.
    const auto oriented = [](int orientation) {
        HeifBoxFile file = WithExif();
        file.items[1].data = HeifExifItem(OrientationExif(orientation));
        return file;
    };
    QTest::newRow("no turn of its own: the Exif's") << HeifBoxFileBytes(oriented(6)) << 6;
    QTest::newRow("mirrored by the Exif") << HeifBoxFileBytes(oriented(2)) << 2;

    // libheif turns the image by its own boxes; the Exif must not turn it again.
    HeifBoxFile rotated = oriented(6);
    rotated.properties.append(IrotBox(3));
    rotated.items[0].properties = {1, 2, 3};
    // With the file's own irot or imir, the Exif orientation is reported as 1.
    QTest::newRow("irot of its own") << HeifBoxFileBytes(rotated) << 1;
    HeifBoxFile mirrored = oriented(6);
    mirrored.properties.append(ImirBox(0));
    mirrored.items[0].properties = {1, 2, 3};
    QTest::newRow("imir of its own") << HeifBoxFileBytes(mirrored) << 1;

    QTest::newRow("Exif without an orientation") << HeifBoxFileBytes(WithExif()) << 1;
    QTest::newRow("no Exif") << HeifBoxFileBytes(HeifBoxFile()) << 1;
    QTest::newRow("orientation out of range") << HeifBoxFileBytes(oriented(9)) << 1;

    // The Exif of the thumbnail is not the photo's.
    HeifBoxFile ofThumbnail = oriented(6);
    ofThumbnail.items.append(Item(3, "hvc1", {1, 2}));
    ofThumbnail.references = {{"thmb", 3, {1}}, {"cdsc", 2, {3}}};
    // The Exif describes item 3, a thumbnail, so the photo's orientation stays 1.
    QTest::newRow("Exif of the thumbnail") << HeifBoxFileBytes(ofThumbnail) << 1;

    HeifBoxFile two = oriented(3);
    two.items.append(ExifItem(3, HeifExifItem(OrientationExif(6))));
    two.references = {{"cdsc", 2, {1}}, {"cdsc", 3, {1}}};
    // Of the two Exif items describing item 1, item 2 (orientation 3) is the one used.
    QTest::newRow("two Exif items: the first") << HeifBoxFileBytes(two) << 3;

    // Bytes that are no HEIF file still give orientation 1.
    QTest::newRow("no HEIF file") << QByteArray("not a picture at all") << 1;
}

void TestHeifHeader::exifOrientation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, orientation);
    // The same source serves both calls below.
    const ByteSource source(Bytes(bytes));
    QCOMPARE(HeifExifOrientation(source), orientation);
    // Each file but the last is a picture: its answer is not that of a
    // file the probe refused.
    QCOMPARE(ProbeHeif(source).has_value(), QByteArray(QTest::currentDataTag()) != "no HEIF file");
}

QTEST_GUILESS_MAIN(TestHeifHeader)
#include "tst_heif_header.moc"
