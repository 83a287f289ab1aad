/*
 * Checks how the UI language is decided and stored. ChooseUiLanguage turns an explicit choice, or
 * the locale's ordered uiLanguages list, into Chinese or English. LoadSettings and
 * SaveLanguageChoice keep the choice under PixtallyLanguage in Config.dat beside older keys.
 * UnitTextShown and UnitTextStored convert unit texts between the form stored in the file and the
 * form shown in the active language.
 */
#include "settings/config_file.h"
#include "settings/length_unit.h"
#include "settings/ui_language.h"
#include "support/metatypes.h"
#include "support/test_support.h"
#include "support/ui_language_scope.h"

#include <QtTest>

using namespace pixtally;

// Which language the program speaks, from the operator's choice or the
// locale's languages, and where the choice is kept.
class UiLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
    void choiceKeptInConfigFile_data();
    void choiceKeptInConfigFile();
    void unitBoxTexts_data();
    void unitBoxTexts();
};

void UiLanguageTest::choose_data()
{
    QTest::addColumn<LanguageChoice>("choice");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<UiLanguage>("expected");
    const auto follow = LanguageChoice::FollowSystem;
    // What Qt reports for LANG=…, LANGUAGE=… (see QLocale::uiLanguages).
    QTest::newRow("zh_CN") << follow << QStringList{"zh-CN", "zh-Hans-CN", "zh"} << UiLanguage::Chinese;
    // Any zh entry gives Chinese, whatever its script or region.
    QTest::newRow("zh_TW gets the Simplified texts")
        << follow << QStringList{"zh-TW", "zh-Hant-TW"} << UiLanguage::Chinese;
    // A C locale, and an empty list, fall back to Chinese.
    QTest::newRow("C, C.UTF-8, POSIX and no locale") << follow << QStringList{"C"} << UiLanguage::Chinese;
    QTest::newRow("nothing reported") << follow << QStringList{} << UiLanguage::Chinese;
    QTest::newRow("en_US") << follow << QStringList{"en-US", "en-Latn-US", "en"} << UiLanguage::English;
    // A non-Chinese language with no texts of its own gives English. This differs from C, which
    // gives Chinese.
    QTest::newRow("de_DE") << follow << QStringList{"de-DE", "de-Latn-DE", "de"} << UiLanguage::English;
    // The first of en and zh in the list wins: en comes first here.
    QTest::newRow("LANGUAGE=en:zh") << follow << QStringList{"en", "en-Latn-US", "en-US", "zh", "zh-CN"}
                                    << UiLanguage::English;
    // fr has no texts and is skipped, so zh, next in order, decides. Compare de_DE: with no zh
    // anywhere, the result is English.
    QTest::newRow("LANGUAGE=fr:zh, no French")
        << follow << QStringList{"fr", "fr-FR", "zh", "zh-CN"} << UiLanguage::Chinese;
    // An explicit choice overrides whatever the locale reports.
    QTest::newRow("chosen Chinese under en_US")
        << LanguageChoice::Chinese << QStringList{"en-US"} << UiLanguage::Chinese;
    QTest::newRow("chosen English under zh_CN")
        << LanguageChoice::English << QStringList{"zh-CN"} << UiLanguage::English;
}

void UiLanguageTest::choose()
{
    QFETCH(LanguageChoice, choice);
    QFETCH(QStringList, uiLanguages);
    QFETCH(UiLanguage, expected);
    QCOMPARE(ChooseUiLanguage(choice, uiLanguages), expected);
}

void UiLanguageTest::choiceKeptInConfigFile_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<LanguageChoice>("loaded");
    // No PixtallyLanguage line means following the system.
    QTest::newRow("no key") << QByteArray() << LanguageChoice::FollowSystem;
    QTest::newRow("Chinese") << QByteArray("PixtallyLanguage=1\r\n") << LanguageChoice::Chinese;
    QTest::newRow("English") << QByteArray("PixtallyLanguage=2\r\n") << LanguageChoice::English;
    // A value outside 0 to 2 is treated as following the system.
    QTest::newRow("out of range") << QByteArray("PixtallyLanguage=7\r\n") << LanguageChoice::FollowSystem;
}

void UiLanguageTest::choiceKeptInConfigFile()
{
    QFETCH(QByteArray, line);
    QFETCH(LanguageChoice, loaded);
    test::ScopedDataHome home;
    test::WriteBytes(home.file("Config.dat"), "[Setting]\r\ndw=cm\r\n" + line);
    QCOMPARE(LoadSettings().language, loaded);
    // FollowSystem comes last, so a key already set to another choice is overwritten back to 0.
    for (const LanguageChoice choice :
         {LanguageChoice::English, LanguageChoice::Chinese, LanguageChoice::FollowSystem}) {
        // SaveLanguageChoice returns an optional error; no value means the write succeeded.
        QVERIFY(!SaveLanguageChoice(choice).has_value());
        QCOMPARE(LoadSettings().language, choice);
        // The keys of older versions are left as they were.
        QCOMPARE(LoadSettings().lengthUnit, LengthUnit::Centimetre);
    }
}

// The unit box shows the unit in the window's language; Config.dat keeps the
// unit's own text in every language, so a file written under English reads
// the same under Chinese.
void UiLanguageTest::unitBoxTexts_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Chinese shows the stored text") << UiLanguage::Chinese << "厘米(cm)"
                                                   << "厘米(cm)";
    // Under English the stored Chinese text is shown translated.
    QTest::newRow("English centimetres") << UiLanguage::English << "厘米(cm)"
                                         << "Centimetres (cm)";
    QTest::newRow("English metres") << UiLanguage::English << "米(m)"
                                    << "Metres (m)";
    QTest::newRow("English inches") << UiLanguage::English << "英寸(inch)"
                                    << "Inches (inch)";
    // Text that matches no known unit, even with a trailing blank, passes through unchanged in
    // both directions.
    QTest::newRow("typed text kept, Chinese") << UiLanguage::Chinese << "cm "
                                              << "cm ";
    QTest::newRow("typed text kept, English") << UiLanguage::English << "毫米"
                                              << "毫米";
}

void UiLanguageTest::unitBoxTexts()
{
    QFETCH(UiLanguage, language);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const test::ScopedUiLanguage speaking(language);
    QVERIFY(speaking.loaded());
    // Both directions are checked, so shown and stored texts must map one to one for the known
    // units.
    QCOMPARE(UnitTextShown(stored), shown);
    QCOMPARE(UnitTextStored(shown), stored);
}

QTEST_GUILESS_MAIN(UiLanguageTest)
#include "tst_ui_language.moc"
