#include "settings/config_file.h"
#include "settings/ui_language.h"
#include "support/test_support.h"

#include <QtTest>

using namespace pixtally;

Q_DECLARE_METATYPE(pixtally::LanguageChoice)
Q_DECLARE_METATYPE(pixtally::UiLanguage)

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
};

void UiLanguageTest::choose_data()
{
    QTest::addColumn<LanguageChoice>("choice");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<UiLanguage>("expected");
    const auto follow = LanguageChoice::FollowSystem;
    // What Qt reports for LANG=…, LANGUAGE=… (see QLocale::uiLanguages).
    QTest::newRow("zh_CN") << follow << QStringList{"zh-CN", "zh-Hans-CN", "zh"} << UiLanguage::Chinese;
    QTest::newRow("zh_TW gets the Simplified texts")
        << follow << QStringList{"zh-TW", "zh-Hant-TW"} << UiLanguage::Chinese;
    QTest::newRow("C, C.UTF-8, POSIX and no locale") << follow << QStringList{"C"} << UiLanguage::Chinese;
    QTest::newRow("nothing reported") << follow << QStringList{} << UiLanguage::Chinese;
    QTest::newRow("en_US") << follow << QStringList{"en-US", "en-Latn-US", "en"} << UiLanguage::English;
    QTest::newRow("de_DE") << follow << QStringList{"de-DE", "de-Latn-DE", "de"} << UiLanguage::English;
    QTest::newRow("LANGUAGE=en:zh") << follow << QStringList{"en", "en-Latn-US", "en-US", "zh", "zh-CN"}
                                    << UiLanguage::English;
    QTest::newRow("LANGUAGE=fr:zh, no French")
        << follow << QStringList{"fr", "fr-FR", "zh", "zh-CN"} << UiLanguage::Chinese;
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
    QTest::newRow("no key") << QByteArray() << LanguageChoice::FollowSystem;
    QTest::newRow("Chinese") << QByteArray("PixtallyLanguage=1\r\n") << LanguageChoice::Chinese;
    QTest::newRow("English") << QByteArray("PixtallyLanguage=2\r\n") << LanguageChoice::English;
    QTest::newRow("out of range") << QByteArray("PixtallyLanguage=7\r\n") << LanguageChoice::FollowSystem;
}

void UiLanguageTest::choiceKeptInConfigFile()
{
    QFETCH(QByteArray, line);
    QFETCH(LanguageChoice, loaded);
    test::ScopedDataHome home;
    test::WriteBytes(home.file("Config.dat"), "[Setting]\r\ndw=cm\r\n" + line);
    QCOMPARE(LoadSettings().language, loaded);
    for (const LanguageChoice choice :
         {LanguageChoice::English, LanguageChoice::Chinese, LanguageChoice::FollowSystem}) {
        QVERIFY(!SaveLanguageChoice(choice).has_value());
        QCOMPARE(LoadSettings().language, choice);
        // The keys of older versions are left as they were.
        QCOMPARE(LoadSettings().lengthUnit, LengthUnit::Centimetre);
    }
}

QTEST_GUILESS_MAIN(UiLanguageTest)
#include "tst_ui_language.moc"
