// Writes the seed corpus of one fuzzer: small files of every kind its reader
// takes, made by the test fixtures and by the program's own writers.
//
//   make_seeds TARGET FOLDER

#include "fuzz_cache_entry.h"

#include "support/document_fixtures.h"
#include "support/pdf_builder.h"

#include "common/text_file.h"
#include "pricing/customer_store.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "settings/config_file.h"
#include "shellbind/entry_texts.h"
#include "shellbind/folder_opener.h"
#include "shellbind/thunar_actions.h"
#include "support/image_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/result_rows.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

using Seed = std::function<void(const char *name, const QByteArray &bytes)>;

// Gives an empty array when the file cannot be opened, so a failed fixture write still yields a
// seed, just an empty one, instead of stopping the run.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every format the measuring engine reads.
void ImageSeeds(const Seed &seed)
{
    // The default fixture seeds the plain case; each variant below changes only the fields it
    // names.
    JpegFixture jfif;
    seed("jfif.jpg", JpegBytes(jfif));
    JpegFixture perCm;
    perCm.densityUnit = 2;
    perCm.xDensity = 118;
    perCm.yDensity = 59;
    perCm.components = 1;
    seed("jfif-per-cm-grey.jpg", JpegBytes(perCm));
    JpegFixture exif;
    exif.jfif = false;
    exif.app1 = ExifPayload({});
    seed("exif.jpg", JpegBytes(exif));
    ExifFixture bigEndian;
    bigEndian.bigEndian = true;
    bigEndian.unit = 3;
    // The exif fixture is reused, so this seed keeps jfif off from exif.jpg and only swaps in a
    // big-endian payload and four components.
    exif.app1 = ExifPayload(bigEndian);
    exif.components = 4;
    seed("exif-big-endian-cmyk.jpg", JpegBytes(exif));

    for (int type : {0, 2, 3, 4, 6}) {
        PngFixture png;
        png.colorType = type;
        // Only palette type 3 gets 4-bit samples, and only type 0 goes without a pHYs chunk. Type
        // 0 is 8-bit with no chunk, and type 3 is 4-bit with one.
        png.bitDepth = type == 3 ? 4 : 8;
        png.phys = type != 0;
        png.xPerUnit = 11811;
        png.yPerUnit = 5906;
        // qPrintable's buffer lives until the end of this statement, which is long enough for the
        // seed callback, since it turns the name into a path at once.
        seed(qPrintable(QStringLiteral("type-%1.png").arg(type)), PngBytes(png));
    }

    TiffFixture tiff;
    seed("rgb.tif", TiffBytes(tiff));
    // The TIFF, BMP and PSD fixtures are edited in place too, so each variant builds on the seed
    // before it; v5-top-down.bmp keeps bitCount 8 from core.bmp.
    tiff.photometric = 3;
    tiff.samplesPerPixel = 1;
    tiff.bitsPerSample = 4;
    tiff.resolutionUnit = 3;
    seed("palette.tif", TiffBytes(tiff));

    BmpFixture bmp;
    seed("info.bmp", BmpBytes(bmp));
    bmp.headerSize = 12;
    bmp.bitCount = 8;
    seed("core.bmp", BmpBytes(bmp));
    bmp.headerSize = 124;
    // A negative height is how BMP stores rows from the top down.
    bmp.height = -16;
    seed("v5-top-down.bmp", BmpBytes(bmp));

    seed("screen.gif", GifBytes(16, 16));
    seed("lossy.webp", WebpBytes(16, 16, false));
    seed("lossless-alpha.webp", WebpBytes(16, 16, true));

    PsdFixture psd;
    seed("rgb.psd", PsdBytes(psd));
    psd.version = 2;
    psd.displayUnit = 2;
    psd.channels = 4;
    psd.depth = 16;
    seed("rgba-16.psb", PsdBytes(psd));
    // Resetting to defaults keeps the PSB's version, depth and four channels out of the indexed
    // file.
    psd = {};
    psd.colorMode = 2;
    psd.channels = 1;
    psd.colorModeData = QByteArray(768, '\x10');
    psd.otherResources = false;
    seed("indexed.psd", PsdBytes(psd));

    // Small images: the coded pixels are never decoded, the boxes around them are read.
    HeifFixture heif;
    heif.width = 16;
    heif.height = 12;
    heif.exif = ExifPayload({});
    seed("exif.heic", HeifBytes(heif));
    heif.rotation = 90;
    heif.thumbnail = true;
    // The second HEIC carries the same payload without its first six bytes, so the reader meets
    // both forms. Rotation and the thumbnail are added to the same fixture.
    heif.exif = ExifPayload({}).mid(6);
    seed("rotated-thumbnail.heic", HeifBytes(heif));
    // Reset so the AVIF seed carries no rotation, thumbnail or Exif from the HEIC seeds; its size
    // then has to be set again.
    heif = {};
    heif.width = 16;
    heif.height = 12;
    heif.avif = true;
    heif.bitDepth = 12; // libaom of Debian 12 asserts on 10-bit AV1 as libheif sets it up
    seed("deep.avif", HeifBytes(heif));

    // Hand-built boxes no encoder writes: a grid, a clean aperture, Exif in
    // the idat box and in pieces, every iloc layout, 32-bit item ids.
    HeifBoxFile grid;
    grid.properties = {IspeBox(80, 30), IspeBox(40, 30), HvccBox(10), ClapBox(77, 2, 51, 2), IrotBox(1)};
    // Four items: the grid at index 0, two hidden tiles, and the Exif item with id 4. The
    // references below tie them together by their ids.
    grid.items = QList<HeifBoxItem>(4);
    grid.items[0].type = "grid";
    grid.items[0].properties = {1, 4, 5};
    grid.items[0].data = QByteArray("\0\0\0\1\0\x50\0\x1E", 8);
    grid.items[0].constructionMethod = 1;
    for (int i : {1, 2}) {
        // i + 1 turns indices 1 and 2 into ids 2 and 3, the ids the dimg reference lists.
        grid.items[i].id = quint32(i + 1);
        grid.items[i].properties = {2, 3};
        grid.items[i].hidden = true;
    }
    grid.items[3].id = 4;
    grid.items[3].type = "Exif";
    grid.items[3].data = HeifExifItem(ExifPayload({}));
    grid.items[3].constructionMethod = 1;
    grid.items[3].extents = 2;
    grid.references = {{"dimg", 1, {2, 3}}, {"cdsc", 4, {1}}};
    seed("grid-clap-idat.heic", HeifBoxFileBytes(grid));
    HeifBoxFile wide;
    // 70000 is above 65535, so these ids cannot fit in 16 bits. The iloc settings below raise the
    // offset sizes to 8 and the index size to 4.
    wide.items[0].id = 70000;
    wide.primary = 70000;
    // The default file already has a first item, used here as the primary; one more item is
    // appended for the Exif data.
    wide.items.append(HeifBoxItem());
    wide.items[1].id = 70001;
    wide.items[1].type = "Exif";
    wide.items[1].data = HeifExifItem(ExifPayload({}), 0);
    wide.items[1].extents = 3;
    wide.references = {{"cdsc", 70001, {70000}}};
    wide.ilocVersion = 2;
    wide.offsetSize = 8;
    wide.baseOffsetSize = 8;
    wide.indexSize = 4;
    wide.wideIndices = true;
    seed("wide-ids-iloc2.heic", HeifBoxFileBytes(wide));

    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // One red 16 x 16 ARGB picture goes through Qt's writer in each of these eight formats.
    for (const char *format : {"ppm", "pbm", "pgm", "ico", "xpm", "xbm", "wbmp", "icns"})
        seed(qPrintable(QStringLiteral("qt.%1").arg(QLatin1String(format))), QtImageBytes(image, format));

    // Formats Qt reads but does not write: a true-colour TGA, plain and
    // run-length encoded, and the smallest MNG.
    QByteArray tga("\0\0\x02\0\0\0\0\0\0\0\0\0\x10\0\x10\0\x18\0", 18);
    // The plain file is the header followed by 16 * 16 * 3 = 768 bytes of pixel data, three bytes
    // per pixel.
    seed("qt.tga", tga + QByteArray(16 * 16 * 3, '\x40'));
    // The same header, changed in one byte, heads the run-length file, whose pixels are the two
    // runs built below.
    tga[2] = 10;
    QByteArray runs;
    for (int i = 0; i < 2; ++i)
        runs += QByteArray("\xFF\x40\x40\x40", 4); // 128 pixels each
    // Two runs of 128 pixels give 256, the same pixel count the plain file holds as raw bytes.
    seed("qt-rle.tga", tga + runs);
    const QByteArray mhdr =
        QByteArray::fromHex("0000001c4d484452000000100000001000000001000000000000000000000000"
                            "00000001");
    // Joined from fixed byte strings with no writer involved, so changing this seed means editing
    // the hex by hand.
    seed("qt.mng", QByteArray("\x8AMNG\r\n\x1A\n", 8) + mhdr + QByteArray::fromHex("00000000") +
                       QByteArray::fromHex("000000004d454e44") + QByteArray::fromHex("00000000"));
}

// The thumbnail page's decoders: the image seeds, and pictures beyond what
// they cover: larger than a cache entry, turned by EXIF, Photoshop and HEIF
// files carrying thumbnails.
void ThumbnailSeeds(const Seed &seed)
{
    // Starts from every image seed, so this corpus holds all of the headers corpus and more.
    ImageSeeds(seed);
    // Pictures are written into this temporary folder and read back at once. The folder goes away
    // when the function returns, after the bytes have reached the seed.
    const QTemporaryDir dir;
    const QColor colour(40, 120, 200);
    for (const char *format : {"jpg", "png"}) {
        const QString name = QStringLiteral("large.%1").arg(QLatin1String(format));
        seed(qPrintable(name),
             ReadBytes(MakeSolidPicture(dir.filePath(name), QSize(320, 240), colour, format)));
    }
    seed("turned.jpg", ReadBytes(MakeOrientedJpeg(dir.filePath("turned.jpg"), QSize(24, 16), colour, 6)));
    test::PsdPicture psd;
    psd.size = QSize(40, 30);
    psd.thumbnailColour = Qt::green;
    psd.thumbnailSize = QSize(32, 24);
    seed("thumbnail.psd", PsdPictureBytes(psd));
    // The PSD picture is edited in place. This seed keeps the sizes from thumbnail.psd but clears
    // the thumbnail colour, and indexed.psb below inherits packBits and the cleared colour.
    psd.packBits = true;
    psd.colorMode = 4;
    psd.depth = 16;
    psd.thumbnailColour = QColor();
    seed("cmyk-16-packbits.psd", PsdPictureBytes(psd));
    psd.version = 2;
    psd.colorMode = 2;
    psd.depth = 8;
    seed("indexed.psb", PsdPictureBytes(psd));
    // Float samples, which no fixture writes: 2 x 2 RGB at 32 bits, raw.
    QByteArray deep("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\0\2\0\0\0\2\0\x20\0\3", 26);
    deep += QByteArray(12, '\0') + QByteArray(2, '\0'); // no palette, resources, layers; raw
    // 2 * 2 pixels * 3 channels = 12 samples of 4 bytes, 48 bytes of pixel data.
    for (int sample = 0; sample < 12; ++sample)
        deep += QByteArray("\x3F\0\0\0", 4); // 0.5
    seed("deep-32.psd", deep);
    // A frame claiming the largest size a JPEG may have, over 16 x 16 pixels.
    QByteArray huge = JpegBytes(JpegFixture());
    const qsizetype frame = JpegMarkerOffset(huge, 0xC0);
    // Four bytes are swapped for four, so the file length and every other marker stay as the
    // fixture wrote them; only the claimed size changes.
    huge.replace(frame + 5, 4, QByteArray("\xFF\xDC\xFF\xDC", 4));
    seed("claims-huge-size.jpg", huge);
    const QByteArray heic = HeifPictureBytes(QSize(32, 24), colour, false, Qt::green, 16);
    // When the result is empty, thumbnail.heic is left out and the rest of the corpus is written
    // as usual.
    if (!heic.isEmpty())
        seed("thumbnail.heic", heic);
}

void ListFileSeeds(const Seed &seed)
{
    // A default Settings object configures the table, and the list is encoded with the widths from
    // WidthsHiding({6}) and fixed price and total texts.
    const Settings settings;
    ResultTable table(settings);
    // A name with an emoji and CJK characters puts text outside ASCII into the rows.
    const QList<ResultRow> rows = ScannedRows(QStringLiteral("😀 合影.png"));
    table.appendRows(std::vector<ResultRow>(rows.cbegin(), rows.cend()));
    const QByteArray list =
        EncodeListFile(table, WidthsHiding({6}), QStringLiteral("50.00"), Totals{"4", "0.1703", "8.51"});
    seed("two-rows.vlf", list);
    // Keeps everything through the line break before the first line that reads 1, so the seed ends
    // before that line. If there is no such line, indexOf gives -1 and only the first byte is
    // kept.
    seed("header-only.vlf", list.left(list.indexOf("\r\n1\r\n") + 2));
}

void CustomerSeeds(const Seed &seed)
{
    seed("customers.dat",
         EncodeCustomers({{"abc", "30.00"}, {QStringLiteral("王记"), "45.5"}, {"Studio 9", "60"}}));
    // Lines end in CRLF, in a stray CR before CRLF, and in nothing at all, so the reader meets
    // three endings in one file.
    seed("odd-lines.dat", QByteArray("abc\r\n30\r\r\nxyz"));
}

void SettingsSeeds(const Seed &seed)
{
    const QTemporaryDir dir;
    // All three saves go through this store into one file in the temporary folder, which is read
    // back once they are done.
    const ProfileStore store(dir.filePath("Config.dat"));
    DialogSettings shown;
    shown.lowResolutionThreshold = "300";
    shown.printTitle = QStringLiteral("快印店报价单");
    shown.printFooter = QStringLiteral("第一行\r\n第二行");
    shown.printRowHeight = "60";
    shown.lengthUnit = UnitSettingText(LengthUnit::Inch);
    shown.amountDecimals = "1";
    shown.areaDecimals = "3";
    Settings record;
    SaveDialogSettings(shown, DefaultColumnWidths(), record, store);
    SaveWindowSettings(DefaultColumnWidths(), false, {}, store);
    // Set between the saves, so the merge option is true when SaveMergeOptions writes it.
    record.mergeSameSize = true;
    SaveMergeOptions(record, store);
    seed("config.dat", ReadBytes(store.path()));
    // Hand-written input that no saver produces: a comment line, a second section, a section name
    // padded with spaces, and a quoted value around two bytes outside ASCII. It also has single
    // quotes, a line with no equals sign, an empty key and a value holding an equals sign.
    seed("sections-and-comments.dat",
         QByteArray("; kept\r\n[Other]\r\nmj=1\r\n\r\n[ setting ]\r\n DW = \" \xC3\xD7(m) \"\r\n"
                    "PrintTile='a'\r\nje\r\n=3\r\nmj=2=1\r\n"));
}

void ThumbnailCacheSeeds(const Seed &seed)
{
    const QTemporaryDir dir;
    const ThumbnailCache cache(dir.path());
    // Both entry sizes come from kFuzzCachedSize, for the 256 and 128 flavours, so the seeds match
    // what the cache expects for the fuzz picture.
    const QSize large = ThumbnailCache::entrySize(kFuzzCachedSize, 256);
    QImage picture(large, QImage::Format_RGBA8888);
    picture.fill(QColor(40, 120, 200));
    // Only a successful cache write adds large.png; otherwise the corpus has just normal.png.
    if (cache.write(FuzzCachedPicture(), kFuzzCachedStamp, kFuzzCachedSize, picture))
        seed("large.png", ReadBytes(cache.entryPath(FuzzCachedPicture(), ThumbnailCache::Flavor::Large)));
    // A normal entry as a file manager writes it: the keys, no file size.
    QImage normal = picture.scaled(ThumbnailCache::entrySize(kFuzzCachedSize, 128));
    normal.setText("Thumb::URI", QString::fromLatin1(ThumbnailCache::fileUri(FuzzCachedPicture())));
    normal.setText("Thumb::MTime", QString::number(kFuzzCachedStamp.modified));
    const QString normalPath = dir.filePath("normal.png");
    QImageWriter(normalPath, "png").write(normal);
    seed("normal.png", ReadBytes(normalPath));
}

void ThunarSeeds(const Seed &seed)
{
    const QByteArray action = ThunarAction(QStringLiteral("/usr/bin/pixtally"));
    // value_or turns a missing result into an empty seed file instead of leaving ours.xml out.
    seed("empty.xml", EmptyThunarActions());
    seed("ours.xml", WithThunarAction(EmptyThunarActions(), action).value_or(QByteArray()));
    // Holds only another program's action. Our id appears only inside an XML comment, so a reader
    // that skips comments finds no action of ours.
    seed("others.xml",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                    "\t<name>Open Terminal Here</name>\n\t<unique-id>1-1</unique-id>\n"
                    "\t<command>exo-open --launch TerminalEmulator</command>\n</action>\n"
                    "<!-- <action><unique-id>pixtally-scan-folder</unique-id> -->\n</actions>\n"));
}

void MimeappsSeeds(const Seed &seed)
{
    const QByteArray list("[Default Applications]\ntext/plain=org.gnome.TextEditor.desktop\n\n"
                          "[Added Associations]\ninode/directory=org.gnome.Nautilus.desktop;\n");
    seed("mimeapps.list", list);
    seed("kept.list", WithKeptFolderOpener(list, QStringLiteral("org.gnome.Nautilus.desktop")));
    seed("kept-new-group.list", WithKeptFolderOpener("[Added Associations]\r\nimage/png=gimp.desktop\r\n",
                                                     QStringLiteral("org.kde.dolphin.desktop")));
}

// PDF files: boxes on the page and in the tree, turns, a user unit, a
// content stream, and a file whose cross-reference is off.
void PdfSeeds(const Seed &seed)
{
    seed("a4.pdf", PdfWithPages({"/MediaBox [0 0 595 842]"}));
    // The second argument gives the tree a MediaBox and a turn, and the second page lists no
    // MediaBox of its own.
    seed("boxes.pdf", PdfWithPages({"/MediaBox [0 0 612 859] /TrimBox [8.5 8.5 603.5 850.5] /Rotate -90",
                                    "/CropBox [0 0 400 500.5] /UserUnit 2.5"},
                                   "/MediaBox [0 0 842 1191] /Rotate 90"));
    PdfBuilder pdf;
    // The literal references 2 0 R, 3 0 R and 4 0 R name these objects by their place in the add
    // order, so adding or reordering calls has to keep them matching.
    const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>");
    pdf.addStream("<< >>", "0 0 m 100 100 l S\n");
    const QByteArray withContents = pdf.bytes(catalog);
    seed("contents.pdf", withContents);
    QByteArray shifted = withContents;
    // Inserting the 10-byte "% shifted\n" before the first object moves it, and every later
    // object, 10 bytes past the offsets the cross-reference still lists.
    seed("offsets-off.pdf", shifted.insert(shifted.indexOf("1 0 obj"), "% shifted\n"));
}

void EpsSeeds(const Seed &seed)
{
    const QByteArray header = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: seed\n";
    seed("plain.eps", header + "%%BoundingBox: 0 0 612 792\n%%EndComments\nshowpage\n");
    // Uses CRLF line ends and puts the high-resolution box before the integer one.
    seed("hires.eps", header + "%%HiResBoundingBox: 0.5 0 595.78 841.89\r\n%%BoundingBox: 0 0 596 842\r\n");
    // Both boxes are deferred to the trailer, so the reader has to look past the header comments
    // for their values.
    seed("atend.eps",
         header + "%%BoundingBox: (atend)\n%%HiResBoundingBox: (atend)\n%%EndComments\nshowpage\n"
                  "%%Trailer\n%%BoundingBox: 0 0 100 200\n%%HiResBoundingBox: 0 0 99.5 199.5\n%%EOF\n");
    const QByteArray postScript = header + "%%BoundingBox: 0 0 612 792\n%%EndComments\nshowpage\n";
    // The binary header is 8 + 4 + 16 + 2 = 30 bytes before the PostScript. The size field is one
    // byte of postScript.size() followed by three zero bytes, which holds while the text stays
    // under 256 bytes.
    QByteArray dos("\xC5\xD0\xD3\xC6\x1E\0\0\0", 8);
    dos += char(postScript.size()) + QByteArray(3, '\0') + QByteArray(16, '\0') + QByteArray("\xFF\xFF", 2);
    seed("dos.eps", dos + postScript);
}

void SvgSeeds(const Seed &seed)
{
    const QByteArray a4 = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY w \"210mm\">]>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"&w;\" height=\"297mm\">"
                          "<rect width=\"10\" height=\"10\"/></svg>\n";
    seed("a4.svg", a4);
    // The same document gzipped, for the compressed form.
    seed("a4.svgz", Gzip(a4));
    // No XML declaration, a percent width, an inch height, and a viewBox that uses both a comma
    // and a space as separators.
    seed("viewbox.svg", "<svg width=\"100%\" height=\"2.5in\" viewBox=\"0,0 800 600\"/>");
}

// The CorelDRAW seeds are the real drawings kept in tests/data/vector.
void CorelSeeds(const Seed &) {}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each name maps to the generator for the fuzzer of that name. A generator sees only the seed
    // callback, never the folder.
    const QMap<QString, std::function<void(const Seed &)>> targets = {
        {"headers", ImageSeeds},         {"thumbnails", ThumbnailSeeds},
        {"list_file", ListFileSeeds},    {"customers", CustomerSeeds},
        {"settings", SettingsSeeds},     {"thumbnail_cache", ThumbnailCacheSeeds},
        {"thunar_actions", ThunarSeeds}, {"mimeapps", MimeappsSeeds},
        {"pdf_pages", PdfSeeds},         {"eps_pages", EpsSeeds},
        {"svg_pages", SvgSeeds},         {"cdr_pages", CorelSeeds},
    };
    // Anything but exactly two arguments leaves the target empty. That matches no key, so the
    // usage line is printed and the exit code is 2.
    const QString target = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!targets.contains(target)) {
        std::fputs("usage: make_seeds TARGET FOLDER\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    // The callback joins each seed name, read as UTF-8, onto FOLDER and writes the bytes there.
    // cdr_pages writes nothing.
    targets.value(target)([&](const char *name, const QByteArray &bytes) {
        WriteBytes(dir.filePath(QString::fromUtf8(name)), bytes);
    });
    return 0;
}
