/*
 * Tests how Config.dat is read and written through LoadSettings, SaveWindowSettings,
 * SaveMergeOptions, ReadDialogSettings and SaveDialogSettings, and the line-break markers used for
 * the print footer. Each test gets its own data home from ScopedDataHome, writes raw bytes into
 * Config.dat, then loads and compares. Whole Settings are compared through MemberTexts so that a
 * failure names every member that differs. The junk rows feed broken, cut, oversized and wrongly
 * encoded files and pin down each key's fallback value. The save tests check that only the
 * program's own keys change, while other lines and sections keep their bytes and places.
 */
#include "common/text_file.h"
#include "settings/config_file.h"
#include "settings/line_break_marker.h"
#include "support/junk_bytes.h"
#include "support/metatypes.h"
#include "support/test_support.h"

#include <QFile>
#include <QtTest>

#include <climits>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Config.dat as an older Windows installation wrote it, in GBK. Every flag is
// the opposite of its default and every width is ten times its column plus
// one, so a key read into the wrong member or column shows.
const QByteArray
    kOldProgramFile("[Setting]\r\n"
                    "imenucheck1=0\r\n"
                    "imenucheck2=1\r\n"
                    "blListThunmPic=0\r\n"
                    "blRunByMenu=1\r\n"
                    "blAlertColor=1\r\n"
                    "blFloderName=11\r\n"
                    "blFileName=21\r\n"
                    "blMoney=121\r\n"
                    "blWidth=31\r\n"
                    "blHeight=41\r\n"
                    "blNum=51\r\n"
                    "blPixWH=61\r\n"
                    "blPixPer=71\r\n"
                    "blColorBit=81\r\n"
                    "blArea=91\r\n"
                    "blPrice=101\r\n"
                    "blFilePath=111\r\n"
                    "blPrintTime=0\r\n"
                    "AlertPix=300\r\n"
                    "PrintTile=\xbf\xec\xd3\xa1\xb5\xea\xb1\xa8\xbc\xdb\xb5\xa5\r\n"
                    "PrintName=\xb5\xda\xd2\xbb\xd0\xd0[\xbb\xd8\xb3\xb5]\xb5\xda\xb6\xfe\xd0\xd0\r\n"
                    "PrintLineHeight=60\r\n"
                    "dw=\xd3\xa2\xb4\xe7(inch)\r\n"
                    "je=1\r\n"
                    "mj=3\r\n");

// Columns 1 to 12 as kOldProgramFile stores them; the row number and the
// centimetre columns, which the file does not keep, at their defaults.
ColumnWidths ColumnTimesTenPlusOne()
{
    // Value-initialised, so every column starts at 0; column 0 gets the row-number default 50 and
    // columns 13 and 14 stay 0, as in defaultsWithoutFile.
    ColumnWidths widths{};
    widths[0] = 50;
    for (int column = 1; column <= 12; ++column)
        widths[column] = column * 10 + 1;
    return widths;
}

// What kOldProgramFile holds.
Settings OldProgramSettings()
{
    Settings s;
    s.showThumbnails = false;
    s.mergeSameSize = false;
    s.mergeWithinFolder = true;
    s.fileManagerEntry = true;
    s.markLowResolution = true;
    s.columnWidths = ColumnTimesTenPlusOne();
    s.printTimes = false;
    s.lowResolutionThreshold = 300;
    s.printTitle = QStringLiteral("快印店报价单");
    s.printFooter = QStringLiteral("第一行[回车]第二行");
    s.printRowHeight = 60;
    s.lengthUnit = LengthUnit::Inch;
    // je=1 and mj=3, against the defaults 2 and 4.
    s.amountDecimals = 1;
    s.areaDecimals = 3;
    return s;
}

// Every member as "name=value", for comparisons that show what differs.
QStringList MemberTexts(const Settings &s)
{
    QStringList widths;
    // Widths are joined in column order, so a shifted column shows in the text.
    for (int width : s.columnWidths)
        widths.append(QString::number(width));
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Flags are written as 1 or 0, so the comparison output reads like the file.
    return {"mergeSameSize=" + flag(s.mergeSameSize), "mergeWithinFolder=" + flag(s.mergeWithinFolder),
            "fileManagerEntry=" + flag(s.fileManagerEntry), "markLowResolution=" + flag(s.markLowResolution),
            "lowResolutionThreshold=" + QString::number(s.lowResolutionThreshold),
            "columnWidths=" + widths.join(QLatin1Char(' ')), "showThumbnails=" + flag(s.showThumbnails),
            "printTimes=" + flag(s.printTimes),
            // A title of 10 MB is shown by its size and ends.
            QStringLiteral("printTitle=%1 %2 %3")
                .arg(s.printTitle.size())
                .arg(s.printTitle.left(20), s.printTitle.right(20)),
            "printFooter=" + s.printFooter, "printRowHeight=" + QString::number(s.printRowHeight),
            "lengthUnit=" + UnitSettingText(s.lengthUnit),
            "amountDecimals=" + QString::number(s.amountDecimals),
            "areaDecimals=" + QString::number(s.areaDecimals)};
}

// kOldProgramFile with `junk` as lines of its own after blAlertColor.
QByteArray OldFileWithJunk(const QByteArray &junk)
{
    QByteArray bytes = kOldProgramFile;
    // The junk goes in front of blFloderName, that is right after blAlertColor's line end, and
    // ends with its own CRLF.
    const qsizetype at = bytes.indexOf("blFloderName=");
    return bytes.insert(at, junk + "\r\n");
}

// kOldProgramFile with the line of `key` replaced by `line`.
QByteArray OldFileWithLine(const QByteArray &key, const QByteArray &line)
{
    QByteArray bytes = kOldProgramFile;
    // Searching for a newline, the key and "=" matches only at a line start; the +1 skips that
    // newline. Only the text up to the CRLF is replaced, so the line end stays.
    const qsizetype start = bytes.indexOf("\n" + key + "=") + 1;
    const qsizetype end = bytes.indexOf("\r\n", start);
    return bytes.replace(start, end - start, line);
}

QStringList FileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file gives an empty list; a file ending in CRLF gives a final empty entry, which
    // unknownKeysKept expects.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

} // namespace

class ConfigFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutFile();
    void readsOldProgramFile();
    void loadsJunk_data();
    void loadsJunk();
    void textNumbers_data();
    void textNumbers();
    void unit_data();
    void unit();
    void windowSettingsRoundTrip();
    void mergeOptions_data();
    void mergeOptions();
    void dialogSettingsWithoutFile();
    void dialogSettingsSaved();
    void longFooterKeptWhole();
    void unknownKeysKept();
    void lineBreaksToMarkers_data();
    void lineBreaksToMarkers();
    void markersToLineBreaks_data();
    void markersToLineBreaks();
};

void ConfigFileTest::defaultsWithoutFile()
{
    // Each test points the data home at its own folder, so no real Config.dat is read.
    test::ScopedDataHome home;
    const Settings s = LoadSettings();
    QVERIFY(s.showThumbnails);
    QVERIFY(!s.mergeSameSize);
    QVERIFY(!s.mergeWithinFolder);
    QVERIFY(!s.fileManagerEntry);
    QVERIFY(!s.markLowResolution);
    QCOMPARE(s.lowResolutionThreshold, 254);
    // Fifteen columns: row number 50, two columns of 200, ten of 90, and columns 13 and 14 hidden
    // at 0.
    QCOMPARE(s.columnWidths, (ColumnWidths{50, 200, 200, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 0, 0}));
    QVERIFY(s.printTimes);
    QCOMPARE(s.printTitle, QString());
    QCOMPARE(s.printFooter, QString());
    QCOMPARE(s.printRowHeight, 55);
    QCOMPARE(s.lengthUnit, LengthUnit::Centimetre);
    QCOMPARE(s.amountDecimals, 2);
    QCOMPARE(s.areaDecimals, 4);
    // Loading writes nothing.
    QVERIFY(!QFile::exists(home.file("Config.dat")));
}

void ConfigFileTest::readsOldProgramFile()
{
    test::ScopedDataHome home;
    test::WriteBytes(home.file("Config.dat"), kOldProgramFile);
    // Every key of the old file must land in its own member.
    QCOMPARE(MemberTexts(LoadSettings()), MemberTexts(OldProgramSettings()));
}

void ConfigFileTest::loadsJunk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Settings>("settings");

    const Settings old = OldProgramSettings();
    const auto oldWith = [&](const auto &change) {
        Settings s = old;
        change(s);
        return s;
    };

    // Undecodable bytes on a line of their own match no key and change nothing; in the title they
    // come back as InvalidGb18030Text gives them.
    QTest::newRow("bytes that are no GB18030, as a line") << OldFileWithJunk(InvalidGb18030()) << old;
    QTest::newRow("bytes that are no GB18030, in the title")
        << OldFileWithLine("PrintTile", "PrintTile=" + InvalidGb18030())
        << oldWith([](Settings &s) { s.printTitle = InvalidGb18030Text(); });
    // The length 14 keeps both NULs ("AlertPix=301" is 12 bytes); reading stops at the first NUL,
    // so 301 is taken.
    QTest::newRow("NULs after a number") << OldFileWithLine("AlertPix", QByteArray("AlertPix=301\0\0", 14))
                                         << oldWith([](Settings &s) { s.lowResolutionThreshold = 301; });
    QTest::newRow("random bytes in a line")
        << OldFileWithJunk(RandomBytes(4096, 3, LineEnds::LeftOut)) << old;
    // Junk lines that happen to look like a section end section Setting;
    // the file goes on with a section of its own after them.
    QTest::newRow("binary junk between two sections")
        << OldFileWithJunk(RandomBytes(8192, 5, LineEnds::Kept) + "\r\n[Setting]") << old;
    // 10 << 20 is 10,485,760 bytes; the whole title must come back uncut.
    QTest::newRow("a 10 MB title") << OldFileWithLine("PrintTile", "PrintTile=" + QByteArray(10 << 20, 'x'))
                                   << oldWith([](Settings &s) {
                                          s.printTitle = QString(10 << 20, QLatin1Char('x'));
                                      });
    // A missing final CRLF, or bare CR as the line end, still loads every key.
    QTest::newRow("no line end after the last line") << kOldProgramFile.chopped(2) << old;
    QTest::newRow("cr only") << QByteArray(kOldProgramFile).replace("\r\n", "\r") << old;
    // The cut falls after "blMoney=12", so every key from blWidth onward is lost and keeps its
    // default. The flags and columns 1 and 2 read before the cut keep the old file's values.
    QTest::newRow("cut short in a line")
        << kOldProgramFile.left(kOldProgramFile.indexOf("blMoney=121") + 10) << oldWith([](Settings &s) {
               const Settings defaults;
               const int kept[] = {0, 1, 2, 13, 14};
               ColumnWidths widths = defaults.columnWidths;
               for (int column : kept)
                   widths[column] = s.columnWidths[column];
               // The cut leaves blMoney=12, so column 12 is 12.
               widths[12] = 12;
               s = defaults;
               s.mergeWithinFolder = true;
               s.showThumbnails = false;
               s.fileManagerEntry = true;
               s.markLowResolution = true;
               s.columnWidths = widths;
           });
    // Numbers beyond int are the nearest int; the table clamps the decimals
    // and a negative row height prints measured rows.
    QTest::newRow("numbers beyond int") << OldFileWithLine("blFloderName", "blFloderName=99999999999")
                                               .replace("PrintLineHeight=60", "PrintLineHeight=-99999999999")
                                               .replace("je=1", "je=2147483648")
                                        << oldWith([](Settings &s) {
                                               s.columnWidths[1] = INT_MAX;
                                               s.printRowHeight = INT_MIN;
                                               s.amountDecimals = INT_MAX;
                                           });
    // A junk flag or number reads as 0, a junk unit as centimetres, an empty
    // integer key as its default.
    QTest::newRow("junk values") << OldFileWithLine("dw", "dw=\xFF\xFE")
                                        .replace("imenucheck2=1", "imenucheck2=\x81")
                                        .replace("blPrintTime=0", "blPrintTime=")
                                        .replace("blRunByMenu=1", QByteArray("blRunByMenu=\0"
                                                                             "1",
                                                                             14))
                                 << oldWith([](Settings &s) {
                                        s.lengthUnit = LengthUnit::Centimetre;
                                        s.mergeWithinFolder = false;
                                        s.printTimes = true;
                                        s.fileManagerEntry = false;
                                    });
    // UTF-16 text puts a NUL after every ASCII letter: nothing is a key.
    QByteArray utf16;
    // Every byte, CR and LF included, is followed by a NUL, so neither the section header nor any
    // key matches and all defaults stay.
    for (const char c : kOldProgramFile)
        utf16 += QByteArray(1, c) + '\0';
    QTest::newRow("utf-16") << utf16 << Settings();
}

void ConfigFileTest::loadsJunk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Settings, settings);
    ScopedDataHome home;
    WriteBytes(home.file("Config.dat"), bytes);
    QCOMPARE(MemberTexts(LoadSettings()), MemberTexts(settings));
}

void ConfigFileTest::textNumbers_data()
{
    // AlertPix, je and mj are texts read with atoi: an empty value is 0.
    // PrintLineHeight is an integer key: an empty value is its default.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("alertPix");
    QTest::addColumn<int>("je");
    QTest::addColumn<int>("mj");
    QTest::addColumn<int>("lineHeight");
    // The line is written alone under [Setting], so keys it does not name keep their defaults of
    // 254, 2, 4 and 55.
    QTest::newRow("missing") << "" << 254 << 2 << 4 << 55;
    // The leading blank is skipped and digits are read until the 'd'.
    QTest::newRow("AlertPix number then text") << "AlertPix= 300dpi" << 300 << 2 << 4 << 55;
    QTest::newRow("AlertPix no number") << "AlertPix=abc" << 0 << 2 << 4 << 55;
    QTest::newRow("AlertPix empty") << "AlertPix=" << 0 << 2 << 4 << 55;
    // atoi stops at the '.', so 1.9 gives 1.
    QTest::newRow("je decimal text") << "je=1.9" << 254 << 1 << 4 << 55;
    QTest::newRow("je empty") << "je=" << 254 << 0 << 4 << 55;
    // Values outside the usual decimal counts are kept as read, negatives included.
    QTest::newRow("mj out of range kept") << "mj=9" << 254 << 2 << 9 << 55;
    QTest::newRow("mj negative") << "mj=-1" << 254 << 2 << -1 << 55;
    QTest::newRow("line height empty") << "PrintLineHeight=" << 254 << 2 << 4 << 55;
    // Non-numeric text reads 0; only an empty value falls back to the default.
    QTest::newRow("line height no number") << "PrintLineHeight=x" << 254 << 2 << 4 << 0;
    QTest::newRow("line height number then text") << "PrintLineHeight=70px" << 254 << 2 << 4 << 70;
}

void ConfigFileTest::textNumbers()
{
    QFETCH(QString, line);
    QFETCH(int, alertPix);
    QFETCH(int, je);
    QFETCH(int, mj);
    QFETCH(int, lineHeight);
    test::ScopedDataHome home;
    // Every test line is ASCII, so UTF-8 writes the same bytes the file's own encoding would.
    test::WriteBytes(home.file("Config.dat"), "[Setting]\r\n" + line.toUtf8() + "\r\n");
    const Settings s = LoadSettings();
    QCOMPARE(s.lowResolutionThreshold, alertPix);
    QCOMPARE(s.amountDecimals, je);
    QCOMPARE(s.areaDecimals, mj);
    QCOMPARE(s.printRowHeight, lineHeight);
}

void ConfigFileTest::unit_data()
{
    QTest::addColumn<QString>("dw");
    QTest::addColumn<LengthUnit>("unit");
    QTest::newRow("centimetre") << QStringLiteral("厘米(cm)") << LengthUnit::Centimetre;
    QTest::newRow("metre") << QStringLiteral("米(m)") << LengthUnit::Metre;
    QTest::newRow("inch") << QStringLiteral("英寸(inch)") << LengthUnit::Inch;
    // Blanks around the value are trimmed before the unit text is matched.
    QTest::newRow("blanks around =") << QStringLiteral(" 米(m) ") << LengthUnit::Metre;
    // Anything else loads as centimetres, whatever unit the record held.
    QTest::newRow("other case") << QStringLiteral("米(M)") << LengthUnit::Centimetre;
    QTest::newRow("unit name only") << QStringLiteral("inch") << LengthUnit::Centimetre;
    QTest::newRow("index") << QStringLiteral("1") << LengthUnit::Centimetre;
    QTest::newRow("empty") << QString() << LengthUnit::Centimetre;
}

void ConfigFileTest::unit()
{
    QFETCH(QString, dw);
    QFETCH(LengthUnit, unit);
    test::ScopedDataHome home;
    // The unit text is written in the file's own encoding, as the program would find it.
    test::WriteBytes(home.file("Config.dat"), "[Setting]\r\ndw=" + EncodeGb18030(dw) + "\r\n");
    QCOMPARE(LoadSettings().lengthUnit, unit);
}

void ConfigFileTest::windowSettingsRoundTrip()
{
    test::ScopedDataHome home;
    // Widths must come back exactly, and the thumbnail switch off.
    SaveWindowSettings(ColumnTimesTenPlusOne(), false, {});
    Settings loaded = LoadSettings();
    QCOMPARE(loaded.columnWidths, ColumnTimesTenPlusOne());
    QVERIFY(!loaded.showThumbnails);

    // A hidden column stays hidden; the switch turns back on.
    ColumnWidths widths = ColumnTimesTenPlusOne();
    // Width 0 is how a hidden column is kept; for column 12 it is written as blMoney=0, which the
    // last check reads directly.
    widths[12] = 0;
    SaveWindowSettings(widths, true, {});
    loaded = LoadSettings();
    QCOMPARE(loaded.columnWidths[12], 0);
    QCOMPARE(loaded.columnWidths, widths);
    QVERIFY(loaded.showThumbnails);
    QVERIFY(FileLines(home.file("Config.dat")).contains(QStringLiteral("blMoney=0")));
}

void ConfigFileTest::mergeOptions_data()
{
    QTest::addColumn<bool>("sameSize");
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("both off") << false << false;
    QTest::newRow("same size") << true << false;
    QTest::newRow("same folder") << false << true;
}

void ConfigFileTest::mergeOptions()
{
    QFETCH(bool, sameSize);
    QFETCH(bool, sameFolder);
    test::ScopedDataHome home;
    // The whole old file is written first, so the last check shows that saving the merge options
    // rewrites only their two keys.
    test::WriteBytes(home.file("Config.dat"), kOldProgramFile);
    Settings settings;
    settings.mergeSameSize = sameSize;
    settings.mergeWithinFolder = sameFolder;
    SaveMergeOptions(settings);
    const Settings loaded = LoadSettings();
    QCOMPARE(loaded.mergeSameSize, sameSize);
    QCOMPARE(loaded.mergeWithinFolder, sameFolder);
    QCOMPARE(loaded.lowResolutionThreshold, 300); // the rest of the file is untouched
}

void ConfigFileTest::dialogSettingsWithoutFile()
{
    test::ScopedDataHome home;
    const DialogSettingsShown shown = ReadDialogSettings();
    QVERIFY(!shown.values.fileManagerEntry);
    QVERIFY(!shown.values.markLowResolution);
    // Columns 1 to 12 have boxes; the row number and the centimetre columns
    // have none.
    for (int column = 0; column < kResultColumnCount; ++column)
        QCOMPARE(shown.columnChecked[column], column >= 1 && column <= 12);
    QVERIFY(shown.values.printTimes);
    // The dialog shows texts as kept in the file, not parsed numbers, so the defaults appear as
    // "254", "55", "2" and "4".
    QCOMPARE(shown.values.lowResolutionThreshold, QStringLiteral("254"));
    QCOMPARE(shown.values.printTitle, QString());
    QCOMPARE(shown.values.printFooter, QString());
    QCOMPARE(shown.values.printRowHeight, QStringLiteral("55"));
    QCOMPARE(shown.values.lengthUnit, QStringLiteral("厘米(cm)"));
    QCOMPARE(shown.values.amountDecimals, QStringLiteral("2"));
    QCOMPARE(shown.values.areaDecimals, QStringLiteral("4"));
}

void ConfigFileTest::dialogSettingsSaved()
{
    test::ScopedDataHome home;
    DialogSettings shown;
    shown.fileManagerEntry = true;
    shown.markLowResolution = true;
    // "300abc" parses to 300 for the live record while the file keeps the text as typed; "x"
    // parses to 0.
    shown.lowResolutionThreshold = QStringLiteral("300abc");
    shown.printTitle = QStringLiteral("报价单");
    shown.printFooter = QStringLiteral("第一行\r\n第二行");
    shown.printRowHeight = QStringLiteral("x");
    shown.lengthUnit = QStringLiteral("米(m)");
    shown.amountDecimals = QStringLiteral("1"); // typed, not chosen
    shown.areaDecimals = QStringLiteral("4");
    shown.printTimes = false;
    ColumnWidths widths = ColumnTimesTenPlusOne();
    widths[12] = 0; // 金额 unchecked

    Settings record;
    // The record starts in inches, so the check below shows that the typed metre unit does not
    // reach it.
    record.lengthUnit = LengthUnit::Inch;
    SaveDialogSettings(shown, widths, record);

    QVERIFY(record.markLowResolution);
    QCOMPARE(record.lowResolutionThreshold, 300);
    QCOMPARE(record.printTitle, QStringLiteral("报价单"));
    // The footer's CRLF is kept as the marker in the record as well as in the file.
    QCOMPARE(record.printFooter, QStringLiteral("第一行[回车]第二行"));
    QCOMPARE(record.printRowHeight, 0);
    QVERIFY(!record.printTimes);
    // Typed unit and decimals count from the next start only.
    QCOMPARE(record.lengthUnit, LengthUnit::Inch);
    QCOMPARE(record.amountDecimals, 2);

    // The next load reads what was saved: the metre unit, one amount decimal, and the unchecked
    // column at width 0.
    const Settings next = LoadSettings();
    QVERIFY(next.fileManagerEntry);
    QCOMPARE(next.columnWidths, widths);
    QCOMPARE(next.lengthUnit, LengthUnit::Metre);
    QCOMPARE(next.amountDecimals, 1);
    QCOMPARE(next.printFooter, record.printFooter);

    const DialogSettingsShown reopened = ReadDialogSettings();
    // Reopening the dialog turns markers back into CRLF and shows every text exactly as typed.
    QCOMPARE(reopened.values.printFooter, shown.printFooter);
    QCOMPARE(reopened.values.printRowHeight, QStringLiteral("x"));
    QCOMPARE(reopened.values.lowResolutionThreshold, QStringLiteral("300abc"));
    QVERIFY(!reopened.columnChecked[12]);
    QVERIFY(reopened.columnChecked[1]);
}

void ConfigFileTest::longFooterKeptWhole()
{
    // Longer than the 259 bytes older versions kept: nothing may be cut.
    QString footer;
    // Forty lines of about 26 characters each, far past 259 bytes in any encoding.
    for (int i = 0; i < 40; ++i)
        footer += QStringLiteral("第%1行 联系电话 0000-0000000\r\n").arg(i);
    test::ScopedDataHome home;
    DialogSettings shown;
    shown.printFooter = footer;
    Settings record;
    // All-zero widths; only the footer matters here.
    SaveDialogSettings(shown, ColumnWidths{}, record);
    // The record holds markers, while the dialog gets the CRLF text back.
    QCOMPARE(LoadSettings().printFooter, LineBreaksToMarkers(footer));
    QCOMPARE(ReadDialogSettings().values.printFooter, footer);
}

void ConfigFileTest::unknownKeysKept()
{
    test::ScopedDataHome home;
    // A hand-made file with a comment line, a key the program does not use, and a second section
    // that reuses the name je.
    const QByteArray handMade(";kept by hand\r\n"
                              "[Setting]\r\n"
                              "Foo=bar\r\n"
                              "je=2\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "je=7\r\n");
    test::WriteBytes(home.file("Config.dat"), handMade);
    DialogSettings shown;
    shown.amountDecimals = QStringLiteral("0");
    Settings record;
    SaveDialogSettings(shown, ColumnTimesTenPlusOne(), record);
    SaveWindowSettings(ColumnTimesTenPlusOne(), true, {});
    // All three savers run in turn over the same file.
    SaveMergeOptions(record);

    const QStringList lines = FileLines(home.file("Config.dat"));
    // The lines keep their places; je under [Setting] is replaced where it stands with the saved
    // 0.
    QCOMPARE(lines.mid(0, 4), (QStringList{";kept by hand", "[Setting]", "Foo=bar", "je=0"}));
    // The je=7 under [Other] is untouched; the final empty entry comes from the trailing CRLF.
    QCOMPARE(lines.mid(lines.size() - 4), (QStringList{"", "[Other]", "je=7", ""}));
    // The key the program does not use still reads back through ProfileStore.
    QCOMPARE(ProfileStore().readText("Foo"), QStringLiteral("bar"));
    QCOMPARE(LoadSettings().amountDecimals, 0);
}

void ConfigFileTest::lineBreaksToMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << ""
                           << "";
    // Only CR LF pairs become the marker.
    QTest::newRow("two lines") << "A\r\nB" << QStringLiteral("A[回车]B");
    QTest::newRow("empty lines") << "\r\n\r\n" << QStringLiteral("[回车][回车]");
    QTest::newRow("lone lf kept") << "A\nB"
                                  << "A\nB";
    QTest::newRow("lone cr kept") << "A\rB"
                                  << "A\rB";
    // LF then CR is not a pair, so both stay.
    QTest::newRow("lf cr is no pair") << "A\n\rB"
                                      << "A\n\rB";
    // A lone CR stays and only the pair after it becomes a marker.
    QTest::newRow("cr before pair") << "\r\r\n" << QStringLiteral("\r[回车]");
    QTest::newRow("pair before lf") << "\r\n\n" << QStringLiteral("[回车]\n");
}

void ConfigFileTest::lineBreaksToMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(LineBreaksToMarkers(text), stored);
}

void ConfigFileTest::markersToLineBreaks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two lines") << QStringLiteral("A[回车]B") << "A\r\nB";
    QTest::newRow("adjacent markers") << QStringLiteral("[回车][回车]") << "\r\n\r\n";
    // The marker inside the brackets is replaced and the outer brackets stay.
    QTest::newRow("inside brackets") << QStringLiteral("[[回车]]") << "[\r\n]";
    // Bracketed text that is not exactly the marker is left alone.
    QTest::newRow("incomplete marker") << QStringLiteral("[回车 回车]") << QStringLiteral("[回车 回车]");
    QTest::newRow("lone lf kept") << "A\nB"
                                  << "A\nB";
}

void ConfigFileTest::markersToLineBreaks()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QCOMPARE(MarkersToLineBreaks(stored), text);
}

QTEST_GUILESS_MAIN(ConfigFileTest)
#include "tst_config_file.moc"
