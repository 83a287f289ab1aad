/*
 * Tests loading and saving of the settings file Config.dat, with each case in its own scoped data
 * home. Cases read a file as an older installation wrote it, check how texts turn into numbers and
 * a length unit, and round-trip the window, merge and dialog settings. They also check that keys
 * and sections the program does not use survive a save. The last two groups test the conversion
 * between real CR LF line breaks and the bracketed marker the file stores in their place.
 */
#include "app/line_break_marker.h"
#include "app/settings_store.h"
#include "common/text_file.h"
#include "support/test_support.h"

#include <QFile>
#include <QtTest>

using namespace pixtally;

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

// Column n, counting from 1, gets width n*10+1: column 1 is 11 and column 12 is 121. These are the
// widths in the old file, so a key read into the wrong column gives a different number.
ColumnWidths ColumnTimesTenPlusOne()
{
    ColumnWidths widths{};
    for (int column = 1; column <= kWidthColumnCount; ++column)
        widths[column - 1] = column * 10 + 1;
    return widths;
}

QStringList FileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splits on CR LF because that is how the file's lines end; a closing CR LF leaves a final
    // empty string, which unknownKeysKept expects as the last element.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

} // namespace

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutFile();
    void readsOldProgramFile();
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

void SettingsStoreTest::defaultsWithoutFile()
{
    test::ScopedDataHome home;
    const LoadedSettings loaded = LoadSettings();
    const Settings &s = loaded.settings;
    // blListThunmPic is returned beside the settings rather than inside them, and it defaults to
    // on.
    QVERIFY(loaded.blListThunmPic);
    QVERIFY(!s.imenucheck1);
    QVERIFY(!s.imenucheck2);
    QVERIFY(!s.blRunByMenu);
    QVERIFY(!s.blAlertColor);
    QCOMPARE(s.AlertPix, 254);
    // The default widths are 200 for the first two columns and 90 for the other ten.
    QCOMPARE(ColumnWidthsOf(s), (ColumnWidths{200, 200, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}));
    QVERIFY(s.blPrintTime);
    QCOMPARE(s.PrintTile, QString());
    QCOMPARE(s.PrintName, QString());
    QCOMPARE(s.PrintLineHeight, 55);
    QCOMPARE(s.dw, LengthUnit::Centimetre);
    QCOMPARE(s.je, 2);
    QCOMPARE(s.mj, 4);
    // Loading writes nothing.
    QVERIFY(!QFile::exists(home.file("Config.dat")));
}

void SettingsStoreTest::readsOldProgramFile()
{
    test::ScopedDataHome home;
    test::WriteBytes(home.file("Config.dat"), kOldProgramFile);
    const LoadedSettings loaded = LoadSettings();
    const Settings &s = loaded.settings;
    QVERIFY(!loaded.blListThunmPic);
    QVERIFY(!s.imenucheck1);
    QVERIFY(s.imenucheck2);
    QVERIFY(s.blRunByMenu);
    QVERIFY(s.blAlertColor);
    QCOMPARE(ColumnWidthsOf(s), ColumnTimesTenPlusOne());
    QVERIFY(!s.blPrintTime);
    QCOMPARE(s.AlertPix, 300);
    // PrintName keeps its line-break marker as stored; only the dialog reading turns it back into
    // real breaks.
    QCOMPARE(s.PrintTile, QStringLiteral("快印店报价单"));
    QCOMPARE(s.PrintName, QStringLiteral("第一行[回车]第二行"));
    QCOMPARE(s.PrintLineHeight, 60);
    QCOMPARE(s.dw, LengthUnit::Inch);
    QCOMPARE(s.je, 1);
    QCOMPARE(s.mj, 3);
}

void SettingsStoreTest::textNumbers_data()
{
    // AlertPix, je and mj are texts read with atoi: an empty value is 0.
    // PrintLineHeight is an integer key: an empty value is its default.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("alertPix");
    QTest::addColumn<int>("je");
    QTest::addColumn<int>("mj");
    QTest::addColumn<int>("lineHeight");
    // An empty line leaves every key absent, so all four get their defaults: 254, 2, 4 and 55.
    QTest::newRow("missing") << "" << 254 << 2 << 4 << 55;
    // As with atoi, the leading blank is skipped and reading stops at the first non-digit, so "
    // 300dpi" gives 300.
    QTest::newRow("AlertPix number then text") << "AlertPix= 300dpi" << 300 << 2 << 4 << 55;
    QTest::newRow("AlertPix no number") << "AlertPix=abc" << 0 << 2 << 4 << 55;
    QTest::newRow("AlertPix empty") << "AlertPix=" << 0 << 2 << 4 << 55;
    // 1.9 gives 1: the fraction is cut off, not rounded.
    QTest::newRow("je decimal text") << "je=1.9" << 254 << 1 << 4 << 55;
    QTest::newRow("je empty") << "je=" << 254 << 0 << 4 << 55;
    // No range check is made: 9 and -1 load as written.
    QTest::newRow("mj out of range kept") << "mj=9" << 254 << 2 << 9 << 55;
    QTest::newRow("mj negative") << "mj=-1" << 254 << 2 << -1 << 55;
    QTest::newRow("line height empty") << "PrintLineHeight=" << 254 << 2 << 4 << 55;
    // An integer key whose text has no digits reads as 0. The empty value in the row before falls
    // back to 55 instead.
    QTest::newRow("line height no number") << "PrintLineHeight=x" << 254 << 2 << 4 << 0;
    QTest::newRow("line height number then text") << "PrintLineHeight=70px" << 254 << 2 << 4 << 70;
}

void SettingsStoreTest::textNumbers()
{
    QFETCH(QString, line);
    QFETCH(int, alertPix);
    QFETCH(int, je);
    QFETCH(int, mj);
    QFETCH(int, lineHeight);
    test::ScopedDataHome home;
    // Writes a file with the single key under [Setting]; these rows are plain ASCII, so UTF-8
    // gives the same bytes the older encoding would.
    test::WriteBytes(home.file("Config.dat"), "[Setting]\r\n" + line.toUtf8() + "\r\n");
    const Settings s = LoadSettings().settings;
    QCOMPARE(s.AlertPix, alertPix);
    QCOMPARE(s.je, je);
    QCOMPARE(s.mj, mj);
    QCOMPARE(s.PrintLineHeight, lineHeight);
}

void SettingsStoreTest::unit_data()
{
    QTest::addColumn<QString>("dw");
    QTest::addColumn<LengthUnit>("unit");
    QTest::newRow("centimetre") << QStringLiteral("厘米(cm)") << LengthUnit::Centimetre;
    QTest::newRow("metre") << QStringLiteral("米(m)") << LengthUnit::Metre;
    QTest::newRow("inch") << QStringLiteral("英寸(inch)") << LengthUnit::Inch;
    // Blanks around the value are dropped before it is matched against the unit texts.
    QTest::newRow("blanks around =") << QStringLiteral(" 米(m) ") << LengthUnit::Metre;
    // Anything else loads as centimetres, whatever unit the record held.
    QTest::newRow("other case") << QStringLiteral("米(M)") << LengthUnit::Centimetre;
    QTest::newRow("unit name only") << QStringLiteral("inch") << LengthUnit::Centimetre;
    QTest::newRow("index") << QStringLiteral("1") << LengthUnit::Centimetre;
    QTest::newRow("empty") << QString() << LengthUnit::Centimetre;
}

void SettingsStoreTest::unit()
{
    QFETCH(QString, dw);
    QFETCH(LengthUnit, unit);
    test::ScopedDataHome home;
    // The unit texts are not ASCII, so they are encoded as GB18030 bytes, the way the file holds
    // them.
    test::WriteBytes(home.file("Config.dat"), "[Setting]\r\ndw=" + EncodeGb18030(dw) + "\r\n");
    QCOMPARE(LoadSettings().settings.dw, unit);
}

void SettingsStoreTest::windowSettingsRoundTrip()
{
    test::ScopedDataHome home;
    // false turns the thumbnail switch off; the load below must give back both the switch and
    // every width.
    SaveWindowSettings(ColumnTimesTenPlusOne(), false);
    LoadedSettings loaded = LoadSettings();
    QCOMPARE(ColumnWidthsOf(loaded.settings), ColumnTimesTenPlusOne());
    QVERIFY(!loaded.blListThunmPic);

    // A hidden column stays hidden; the switch turns back on.
    ColumnWidths widths = ColumnTimesTenPlusOne();
    // Index 11 is the twelfth column, the one stored as blMoney; a width of 0 is how a hidden
    // column is saved.
    widths[11] = 0;
    SaveWindowSettings(widths, true);
    loaded = LoadSettings();
    QCOMPARE(loaded.settings.blMoney, 0);
    QCOMPARE(ColumnWidthsOf(loaded.settings), widths);
    QVERIFY(loaded.blListThunmPic);
    // The file line itself is checked, so the 0 must be written out and not merely fall back from
    // a missing key.
    QVERIFY(FileLines(home.file("Config.dat")).contains(QStringLiteral("blMoney=0")));
}

void SettingsStoreTest::mergeOptions_data()
{
    QTest::addColumn<bool>("sameSize");
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("both off") << false << false;
    QTest::newRow("same size") << true << false;
    QTest::newRow("same folder") << false << true;
}

void SettingsStoreTest::mergeOptions()
{
    QFETCH(bool, sameSize);
    QFETCH(bool, sameFolder);
    test::ScopedDataHome home;
    test::WriteBytes(home.file("Config.dat"), kOldProgramFile);
    Settings settings;
    settings.imenucheck1 = sameSize;
    settings.imenucheck2 = sameFolder;
    // Only the two merge flags may reach the file. The other members of this default Settings,
    // such as AlertPix at 254, must not overwrite the old file's values.
    SaveMergeOptions(settings);
    const Settings loaded = LoadSettings().settings;
    QCOMPARE(loaded.imenucheck1, sameSize);
    QCOMPARE(loaded.imenucheck2, sameFolder);
    QCOMPARE(loaded.AlertPix, 300); // the rest of the file is untouched
}

void SettingsStoreTest::dialogSettingsWithoutFile()
{
    test::ScopedDataHome home;
    // The dialog reads texts, not numbers: numeric keys come back as their default digits, and the
    // unit as its display text.
    const DialogSettingsShown shown = ReadDialogSettings();
    QVERIFY(!shown.values.blRunByMenu);
    QVERIFY(!shown.values.blAlertColor);
    for (bool checked : shown.columnChecked)
        QVERIFY(checked);
    QVERIFY(shown.values.blPrintTime);
    QCOMPARE(shown.values.AlertPix, QStringLiteral("254"));
    QCOMPARE(shown.values.PrintTile, QString());
    QCOMPARE(shown.values.PrintName, QString());
    QCOMPARE(shown.values.PrintLineHeight, QStringLiteral("55"));
    QCOMPARE(shown.values.dw, QStringLiteral("厘米(cm)"));
    QCOMPARE(shown.values.je, QStringLiteral("2"));
    QCOMPARE(shown.values.mj, QStringLiteral("4"));
}

void SettingsStoreTest::dialogSettingsSaved()
{
    test::ScopedDataHome home;
    DialogSettings shown;
    shown.blRunByMenu = true;
    shown.blAlertColor = true;
    // Texts as an operator might type them: a number with trailing letters, a line height with no
    // digits, and a footer with a real line break.
    shown.AlertPix = QStringLiteral("300abc");
    shown.PrintTile = QStringLiteral("报价单");
    shown.PrintName = QStringLiteral("第一行\r\n第二行");
    shown.PrintLineHeight = QStringLiteral("x");
    shown.dw = QStringLiteral("米(m)");
    shown.je = QStringLiteral("1"); // typed, not chosen
    shown.mj = QStringLiteral("4");
    shown.blPrintTime = false;
    ColumnWidths widths = ColumnTimesTenPlusOne();
    widths[11] = 0; // 金额 unchecked

    Settings record;
    record.dw = LengthUnit::Inch;
    // record is the running settings; the save updates it in place as well as writing the file.
    SaveDialogSettings(shown, widths, record);

    QVERIFY(record.blAlertColor);
    // In the record, "300abc" becomes 300 and "x" becomes 0, while the file keeps the typed texts,
    // as the reopened dialog shows below.
    QCOMPARE(record.AlertPix, 300);
    QCOMPARE(record.PrintTile, QStringLiteral("报价单"));
    QCOMPARE(record.PrintName, QStringLiteral("第一行[回车]第二行"));
    QCOMPARE(record.PrintLineHeight, 0);
    QVERIFY(!record.blPrintTime);
    // Typed unit and decimals count from the next start only.
    QCOMPARE(record.dw, LengthUnit::Inch);
    QCOMPARE(record.je, 2);

    // The next load takes the new unit and decimals from the file, as well as the run-by-menu flag
    // and the widths.
    const Settings next = LoadSettings().settings;
    QVERIFY(next.blRunByMenu);
    QCOMPARE(ColumnWidthsOf(next), widths);
    QCOMPARE(next.dw, LengthUnit::Metre);
    QCOMPARE(next.je, 1);
    QCOMPARE(next.PrintName, record.PrintName);

    // Reopening gives back the exact typed texts, with the stored marker turned back into a line
    // break. The zero width shows as an unchecked column.
    const DialogSettingsShown reopened = ReadDialogSettings();
    QCOMPARE(reopened.values.PrintName, shown.PrintName);
    QCOMPARE(reopened.values.PrintLineHeight, QStringLiteral("x"));
    QCOMPARE(reopened.values.AlertPix, QStringLiteral("300abc"));
    QVERIFY(!reopened.columnChecked[11]);
    QVERIFY(reopened.columnChecked[0]);
}

void SettingsStoreTest::longFooterKeptWhole()
{
    // Longer than the 259 bytes older versions kept: nothing may be cut.
    QString footer;
    // Forty lines of about two dozen characters each come to far more than 259 bytes.
    for (int i = 0; i < 40; ++i)
        footer += QStringLiteral("第%1行 联系电话 0000-0000000\r\n").arg(i);
    test::ScopedDataHome home;
    DialogSettings shown;
    shown.PrintName = footer;
    Settings record;
    // All-zero widths are passed, since only the footer is checked here.
    SaveDialogSettings(shown, ColumnWidths{}, record);
    QCOMPARE(LoadSettings().settings.PrintName, LineBreaksToMarkers(footer));
    QCOMPARE(ReadDialogSettings().values.PrintName, footer);
}

void SettingsStoreTest::unknownKeysKept()
{
    test::ScopedDataHome home;
    // Before the section there is a comment line, and after it a blank line and a second section
    // with its own je. Together with the unknown key Foo, all of these must come through three
    // different saves.
    const QByteArray handMade(";kept by hand\r\n"
                              "[Setting]\r\n"
                              "Foo=bar\r\n"
                              "je=2\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "je=7\r\n");
    test::WriteBytes(home.file("Config.dat"), handMade);
    DialogSettings shown;
    shown.je = QStringLiteral("0");
    Settings record;
    SaveDialogSettings(shown, ColumnTimesTenPlusOne(), record);
    SaveWindowSettings(ColumnTimesTenPlusOne(), true);
    SaveMergeOptions(record);

    const QStringList lines = FileLines(home.file("Config.dat"));
    // The comment, the section order and Foo stay in place, and je is replaced where it stood
    // rather than appended.
    QCOMPARE(lines.mid(0, 4), (QStringList{";kept by hand", "[Setting]", "Foo=bar", "je=0"}));
    // The last empty string comes from the closing CR LF, and je in [Other] stays 7, so the saves
    // touched only [Setting].
    QCOMPARE(lines.mid(lines.size() - 4), (QStringList{"", "[Other]", "je=7", ""}));
    QCOMPARE(ProfileStore().readText("Foo"), QStringLiteral("bar"));
    // The 0 typed into the dialog loads as 0, not as the default 2.
    QCOMPARE(LoadSettings().settings.je, 0);
}

void SettingsStoreTest::lineBreaksToMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two lines") << "A\r\nB" << QStringLiteral("A[回车]B");
    // Each CR LF pair becomes one marker, including pairs that make empty lines.
    QTest::newRow("empty lines") << "\r\n\r\n" << QStringLiteral("[回车][回车]");
    QTest::newRow("lone lf kept") << "A\nB"
                                  << "A\nB";
    QTest::newRow("lone cr kept") << "A\rB"
                                  << "A\rB";
    // Only CR followed by LF counts as a pair; LF then CR is left as it is.
    QTest::newRow("lf cr is no pair") << "A\n\rB"
                                      << "A\n\rB";
    // Pairs are found from the left: the first CR has no LF right after it and stays, while the
    // second CR with the LF becomes the marker.
    QTest::newRow("cr before pair") << "\r\r\n" << QStringLiteral("\r[回车]");
    QTest::newRow("pair before lf") << "\r\n\n" << QStringLiteral("[回车]\n");
}

void SettingsStoreTest::lineBreaksToMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(LineBreaksToMarkers(text), stored);
}

void SettingsStoreTest::markersToLineBreaks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two lines") << QStringLiteral("A[回车]B") << "A\r\nB";
    QTest::newRow("adjacent markers") << QStringLiteral("[回车][回车]") << "\r\n\r\n";
    // A marker inside extra brackets is still replaced, and the outer brackets stay around the
    // break.
    QTest::newRow("inside brackets") << QStringLiteral("[[回车]]") << "[\r\n]";
    // Text that only begins like a marker, without the closing bracket right after it, is left
    // unchanged.
    QTest::newRow("incomplete marker") << QStringLiteral("[回车 回车]") << QStringLiteral("[回车 回车]");
    QTest::newRow("lone lf kept") << "A\nB"
                                  << "A\nB";
}

void SettingsStoreTest::markersToLineBreaks()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QCOMPARE(MarkersToLineBreaks(stored), text);
}

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settings_store.moc"
