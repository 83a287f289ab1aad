/*
 * Tests ExifReader, which is built over a span of TIFF-structured Exif bytes and answers
 * resolution(), orientation() and thumbnail() from IFD0 and IFD1. Resolution rows start from
 * ExifPayload's output with its six-byte identifier dropped, then patch single bytes at known
 * offsets. Orientation and thumbnail rows are written by the local Tiff struct in either byte
 * order. Damaged rows cover cut data, offsets past the end, sums that wrap in 32 bits and counts
 * larger than the data, where only complete entries count.
 */
#include "measure/exif_reader.h"

#include "support/image_fixtures.h"

#include <QTest>
#include <QtEndian>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// TIFF field type codes as written in Entry::type.
constexpr quint16 kShort = 3;
constexpr quint16 kLong = 4;
constexpr quint16 kRational = 5;
constexpr quint16 kOrientation = 0x0112;
constexpr quint16 kThumbnailAt = 0x0201;
constexpr quint16 kThumbnailLength = 0x0202;

// A view over the array's bytes without copying; it is valid only while the array lives unchanged.
std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// One 12-byte directory entry. The value is always written into the entry itself, never as an
// offset to data elsewhere.
struct Entry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    quint32 value; // a SHORT sits in the first two bytes of the field
};

// TIFF-structured Exif data: the header, IFD0 at offset 8, IFD1 right after
// it when it has entries, then `tail`. `ifd1Link` replaces the offset of IFD1
// that IFD0 ends with.
struct Tiff
{
    bool bigEndian = false;
    QList<Entry> ifd0;
    QList<Entry> ifd1;
    QByteArray tail;
    // When set, it is written as IFD0's next-directory offset in place of the computed one, even
    // when that is 0 or points past the data.
    std::optional<quint32> ifd1Link;

    // Where the tail starts.
    quint32 tailAt() const
    {
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link. With one entry in
        // IFD0 and two in IFD1 the tail starts at 8 + 18 + 30 = 56.
        const auto directory = [](const QList<Entry> &entries) {
            return quint32(2 + 12 * entries.size() + 4);
        };
        return 8 + directory(ifd0) + (ifd1.isEmpty() ? 0 : directory(ifd1));
    }

    QByteArray bytes() const
    {
        // The two order bytes decide how put16 and put32 write every later field.
        QByteArray out(bigEndian ? "MM" : "II");
        // The magic 42, then offset 8: IFD0 directly follows the 8-byte header.
        put16(out, 42);
        put32(out, 8);
        const auto directory = [&](const QList<Entry> &entries, quint32 link) {
            put16(out, quint16(entries.size()));
            for (const Entry &entry : entries) {
                put16(out, entry.tag);
                put16(out, entry.type);
                put32(out, entry.count);
                // A SHORT fills the first two bytes of the value field and is padded with zeros,
                // so it sits at the same place in either byte order.
                if (entry.type == kShort) {
                    put16(out, quint16(entry.value));
                    put16(out, 0);
                } else {
                    put32(out, entry.value);
                }
            }
            put32(out, link);
        };
        // By default the link is the end of IFD0, 8 + 2 + 12n + 4, where IFD1 is written, or 0
        // when there is no IFD1.
        directory(ifd0, ifd1Link.value_or(ifd1.isEmpty() ? 0 : quint32(8 + 2 + 12 * ifd0.size() + 4)));
        if (!ifd1.isEmpty())
            directory(ifd1, 0);
        return out + tail;
    }

private:
    void put16(QByteArray &out, quint16 value) const
    {
        char bytes[2];
        bigEndian ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    }
    void put32(QByteArray &out, quint32 value) const
    {
        char bytes[4];
        bigEndian ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    }
};

// A camera's thumbnail of 100 bytes after the directories, in IFD1.
Tiff WithThumbnail(bool bigEndian, quint16 type = kLong)
{
    // The offset entry starts at 0 and is then set to tailAt(), 56. Changing a value changes no
    // sizes, so 56 stays right. With type SHORT, 56 and 100 both fit in the 16-bit field.
    Tiff tiff;
    tiff.bigEndian = bigEndian;
    tiff.ifd0 = {{kOrientation, kShort, 1, 1}};
    tiff.ifd1 = {{kThumbnailAt, type, 1, 0}, {kThumbnailLength, type, 1, 100}};
    tiff.tail = QByteArray(100, '\xD8');
    tiff.ifd1[0].value = tiff.tailAt();
    return tiff;
}

} // namespace

// Lets a QTest column hold std::optional<ExifThumbnail>.
Q_DECLARE_METATYPE(std::optional<pixtally::ExifThumbnail>)

// The walk of the first two directories of Exif data: what the measuring
// (resolution), the thumbnails (orientation) and, later, the embedded
// thumbnail's reader take from it.
class TestExifReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolution_data();
    void resolution();
    void orientation_data();
    void orientation();
    void thumbnail_data();
    void thumbnail();
};

// The unit column uses 2 for inches and 3 for centimetres. Patched offsets count from the TIFF
// header: 8 is IFD0's count, 10 its first entry (XResolution), 10 + 2 that entry's type, and 10 +
// 8 its value offset.
void TestExifReader::resolution_data()
{
    QTest::addColumn<QByteArray>("tiff");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("unit");

    const QByteArray plain = ExifPayload({}).mid(6);
    QTest::newRow("inches") << plain << true << 300.0 << 300.0 << 2;
    ExifFixture be;
    be.bigEndian = true;
    be.xNumerator = 1;
    be.xDenominator = 3;
    be.yNumerator = 7;
    be.yDenominator = 2;
    be.unit = 3;
    // 1/3 and 7/2 = 3.5, both read from big-endian rationals.
    QTest::newRow("big-endian fractions") << ExifPayload(be).mid(6) << true << 1 / 3.0 << 3.5 << 3;
    ExifFixture noUnit;
    noUnit.unit = 0;
    QTest::newRow("no unit tag: inches") << ExifPayload(noUnit).mid(6) << true << 300.0 << 300.0 << 2;

    QTest::newRow("empty") << QByteArray() << false << 0.0 << 0.0 << 0;
    // Only the 8-byte header, so no directory can be read.
    QTest::newRow("header only") << plain.left(8) << false << 0.0 << 0.0 << 0;
    QByteArray badOrder = plain;
    badOrder[0] = 'X';
    QTest::newRow("unknown byte order") << badOrder << false << 0.0 << 0.0 << 0;
    QByteArray badMagic = plain;
    badMagic[2] = 43;
    QTest::newRow("not 42") << badMagic << false << 0.0 << 0.0 << 0;
    QByteArray farDirectory = plain;
    farDirectory.replace(4, 4, QByteArray("\xF0\xFF\xFF\xFF", 4));
    QTest::newRow("directory beyond the end") << farDirectory << false << 0.0 << 0.0 << 0;
    QByteArray manyEntries = plain;
    manyEntries.replace(8, 2, QByteArray("\xFF\xFF", 2));
    // A count of 0xFFFF runs past the data, yet the entries that are complete still give the
    // resolution.
    QTest::newRow("entry count beyond the end: complete entries kept")
        << manyEntries << true << 300.0 << 300.0 << 2;
    QByteArray farValue = plain;
    farValue.replace(10 + 8, 4, QByteArray("\xF8\xFF\xFF\xFF", 4)); // XResolution's value offset
    QTest::newRow("value beyond the end") << farValue << false << 0.0 << 0.0 << 0;
    // Dropping 3 bytes cuts into the rational values at the end, so the resolution is lost.
    QTest::newRow("cut inside the values") << plain.left(plain.size() - 3) << false << 0.0 << 0.0 << 0;
    QByteArray signedNegative = plain;
    signedNegative[10 + 2] = 10; // XResolution as SRATIONAL
    signedNegative.replace(signedNegative.size() - 16, 4, QByteArray("\x9C\xFF\xFF\xFF", 4)); // -100
    QTest::newRow("signed rational") << signedNegative << true << -100.0 << 300.0 << 2;
    QByteArray wrongType = plain;
    wrongType[10 + 2] = 3; // XResolution as SHORT
    // A resolution stored as SHORT is not taken as a value, and the whole resolution is then
    // missing.
    QTest::newRow("resolution of the wrong type") << wrongType << false << 0.0 << 0.0 << 0;
}

// x, y and unit are fetched only for found rows; the zeros of the other rows are never compared.
void TestExifReader::resolution()
{
    QFETCH(QByteArray, tiff);
    QFETCH(bool, found);
    const ExifReader reader(Bytes(tiff));
    const std::optional<ExifResolution> &resolution = reader.resolution();
    QCOMPARE(bool(resolution), found);
    if (!found)
        return;
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, unit);
    QCOMPARE(resolution->x, x);
    QCOMPARE(resolution->y, y);
    QCOMPARE(resolution->unit, unit);
}

// Orientation defaults to 1 when it is absent, not SHORT, empty, or outside 1 to 8, as the rows
// with 0 and 9 show.
void TestExifReader::orientation_data()
{
    QTest::addColumn<QByteArray>("tiff");
    QTest::addColumn<int>("orientation");

    const auto with = [](bool bigEndian, const QList<Entry> &ifd0) {
        Tiff tiff;
        tiff.bigEndian = bigEndian;
        tiff.ifd0 = ifd0;
        return tiff.bytes();
    };
    QTest::newRow("none") << with(false, {}) << 1;
    QTest::newRow("turned, little-endian") << with(false, {{kOrientation, kShort, 1, 6}}) << 6;
    QTest::newRow("turned, big-endian") << with(true, {{kOrientation, kShort, 1, 8}}) << 8;
    QTest::newRow("mirrored") << with(false, {{kOrientation, kShort, 1, 2}}) << 2;
    QTest::newRow("0") << with(false, {{kOrientation, kShort, 1, 0}}) << 1;
    QTest::newRow("9") << with(true, {{kOrientation, kShort, 1, 9}}) << 1;
    QTest::newRow("of type LONG") << with(false, {{kOrientation, kLong, 1, 6}}) << 1;
    QTest::newRow("no value") << with(false, {{kOrientation, kShort, 0, 6}}) << 1;
    QTest::newRow("after the resolution")
        << with(false, {{0x011A, kRational, 1, 0}, {0x011B, kRational, 1, 0}, {kOrientation, kShort, 1, 3}})
        << 3;
    QTest::newRow("twice: the later counts")
        << with(false, {{kOrientation, kShort, 1, 3}, {kOrientation, kShort, 1, 6}}) << 6;
    // The later entry decides even when it is out of range, so the answer is 1 rather than the
    // earlier 3.
    QTest::newRow("twice, the later out of range")
        << with(false, {{kOrientation, kShort, 1, 3}, {kOrientation, kShort, 1, 9}}) << 1;
    // The count claims three entries; the data ends after the first.
    QByteArray cut = with(false, {{kOrientation, kShort, 1, 5}, {0x0131, kShort, 1, 0}});
    // Byte 8 is the low byte of the little-endian count, so IFD0 claims 3 entries where 2 were
    // written. left(8 + 2 + 12) keeps the header, the count and only the first entry.
    cut[8] = 3;
    QTest::newRow("directory cut short: complete entries kept") << cut.left(8 + 2 + 12) << 5;
    // One byte short of that entry, so no entry is complete and the default 1 is returned.
    QTest::newRow("cut inside its only entry") << cut.left(8 + 2 + 11) << 1;
    // An unknown byte-order mark: the orientation entry behind it is not read.
    QTest::newRow("not tiff") << QByteArray("XX\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 22)
                              << 1;
}

void TestExifReader::orientation()
{
    QFETCH(QByteArray, tiff);
    QFETCH(int, orientation);
    QCOMPARE(ExifReader(Bytes(tiff)).orientation(), orientation);
}

// The expected thumbnail is {tailAt(), 100}, the same in both byte orders; chopping one byte
// leaves 99 of its 100 bytes.
void TestExifReader::thumbnail_data()
{
    QTest::addColumn<QByteArray>("tiff");
    QTest::addColumn<std::optional<ExifThumbnail>>("thumbnail");

    for (const bool bigEndian : {false, true}) {
        const char *order = bigEndian ? "big-endian" : "little-endian";
        Tiff tiff = WithThumbnail(bigEndian);
        const ExifThumbnail found{tiff.tailAt(), 100};
        QTest::addRow("%s, LONG values", order) << tiff.bytes() << std::optional(found);
        QTest::addRow("%s, SHORT values", order)
            << WithThumbnail(bigEndian, kShort).bytes() << std::optional(found);
        QTest::addRow("%s, cut inside the thumbnail", order)
            << tiff.bytes().chopped(1) << std::optional<ExifThumbnail>();
    }

    Tiff tiff = WithThumbnail(false);
    tiff.ifd1.removeLast();
    QTest::newRow("no length") << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff = WithThumbnail(false);
    tiff.ifd1.removeFirst();
    QTest::newRow("no offset") << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff = WithThumbnail(false);
    tiff.ifd1[1].value = 0;
    QTest::newRow("length 0") << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff = WithThumbnail(false);
    // In 32 bits, 0xFFFFFFF0 + 100 wraps to 84, which lies within the 156 bytes of data, yet no
    // thumbnail may be returned.
    tiff.ifd1[0].value = 0xFFFFFFF0;
    QTest::newRow("offset beyond the data, the sum wrapping round")
        << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff = WithThumbnail(false);
    tiff.ifd1[1].type = kRational;
    QTest::newRow("length of the wrong type") << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff = WithThumbnail(false);
    // tailAt gives the same 56 after the swap, so the offset still points at the tail; only the
    // directory the tags sit in makes the difference.
    std::swap(tiff.ifd0, tiff.ifd1);
    QTest::newRow("the tags in IFD0 only") << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff = WithThumbnail(false);
    tiff.ifd1Link = 0xFFFFFFF0;
    QTest::newRow("IFD1 beyond the data") << tiff.bytes() << std::optional<ExifThumbnail>();
    tiff.ifd1Link = 0;
    QTest::newRow("no IFD1 linked") << tiff.bytes() << std::optional<ExifThumbnail>();

    // IFD0 claims more entries than the data holds: its link to IFD1 is lost.
    tiff = WithThumbnail(false);
    QByteArray bytes = tiff.bytes();
    // IFD0 claims 100 entries, so its link to IFD1, which would follow the last entry, is never
    // reached.
    bytes[8] = 100;
    QTest::newRow("IFD0 cut short") << bytes << std::optional<ExifThumbnail>();
    // IFD1 claims a third entry the data ends before; the thumbnail lies in
    // the header and IFD0.
    tiff = WithThumbnail(false);
    // Offset 0 and length 20 put the thumbnail inside the header and IFD0, so no tail is needed.
    tiff.ifd1[0].value = 0;
    tiff.ifd1[1].value = 20;
    tiff.tail.clear();
    bytes = tiff.bytes();
    // IFD1 starts after the header and IFD0's single entry: 8 + 2 + 12 + 4 = 26.
    const qsizetype ifd1 = 8 + 2 + 12 + 4;
    bytes[ifd1] = 3;
    // Keeps IFD1's count and its two entries but not the third entry it claims or its link; offset
    // 0 plus 20 still fits in the remaining 52 bytes.
    QTest::newRow("IFD1 cut short: complete entries kept")
        << bytes.left(ifd1 + 2 + 2 * 12) << std::optional(ExifThumbnail{0, 20});
}

// Offset and length are compared only when a thumbnail is expected.
void TestExifReader::thumbnail()
{
    QFETCH(QByteArray, tiff);
    QFETCH(std::optional<ExifThumbnail>, thumbnail);
    const ExifReader reader(Bytes(tiff));
    QCOMPARE(bool(reader.thumbnail()), bool(thumbnail));
    if (!thumbnail)
        return;
    QCOMPARE(reader.thumbnail()->offset, thumbnail->offset);
    QCOMPARE(reader.thumbnail()->length, thumbnail->length);
}

QTEST_GUILESS_MAIN(TestExifReader)
#include "tst_exif_reader.moc"
