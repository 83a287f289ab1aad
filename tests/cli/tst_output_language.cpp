/*
 * Checks how the command-line tool picks the language of what it writes. takeOption calls
 * cli::TakeLanguageOption directly on argument lists and checks the language chosen, whether an
 * error came back, and which arguments remain once the option is taken out. scanFollowsLanguage
 * runs the built tool's scan on a one-image folder under a given LANG, an optional saved setting
 * and --language options, then reads the first column of the heading and totals lines.
 * ScopedEnvironment sets the locale variables around each run and puts them back when it goes out
 * of scope.
 */
#include "cli/output_language.h"
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/metatypes.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Sets (or, with a null value, unsets) environment variables for the
// lifetime of the object; the tool run inside inherits them.
class ScopedEnvironment
{
public:
    // The earlier state of each variable is recorded before it is changed. A null QByteArray
    // unsets the variable, while an empty but non-null one sets it to the empty string.
    explicit ScopedEnvironment(const QList<std::pair<const char *, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // Variables that were unset before are unset again rather than left set to an empty value.
    ~ScopedEnvironment()
    {
        for (const Saved &entry : saved_) {
            if (entry.wasSet)
                qputenv(entry.name, entry.value);
            else
                qunsetenv(entry.name);
        }
    }

private:
    // wasSet is kept apart from value because qgetenv returns an empty array both for an unset
    // variable and for one set to "".
    struct Saved
    {
        // Holds the caller's pointer, not a copy, so the name must outlive the object. The string
        // literals passed here do.
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> saved_;
};

} // namespace

// Needed so std::optional<UiLanguage> can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<UiLanguage>)

// `--language zh|en`, before the command or among its arguments, sets the
// language of what the tool writes; without it the settings' choice, else the locale, decide, as for
// the window. The tool's own messages stay English.
class OutputLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takeOption_data();
    void takeOption();
    void scanFollowsLanguage_data();
    void scanFollowsLanguage();
};

void OutputLanguageTest::takeOption_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<std::optional<UiLanguage>>("language");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QByteArrayList>("left");
    const QByteArrayList scan{"scan", "photos"};
    // With no option, the language stays empty, no error is returned, and the arguments are
    // untouched.
    QTest::newRow("none") << scan << std::optional<UiLanguage>() << false << scan;
    QTest::newRow("en") << QByteArrayList{"--language", "en", "scan", "photos"}
                        << std::optional(UiLanguage::English) << false << scan;
    QTest::newRow("=zh") << QByteArrayList{"--language=zh", "scan", "photos"}
                         << std::optional(UiLanguage::Chinese) << false << scan;
    // An unknown value is an error with no language. Both the option and its value are removed,
    // leaving just "scan".
    QTest::newRow("unknown language") << QByteArrayList{"--language", "fr", "scan"}
                                      << std::optional<UiLanguage>() << true << QByteArrayList{"scan"};
    // A trailing option with no value is an error and is removed, leaving an empty list.
    QTest::newRow("no value") << QByteArrayList{"--language"} << std::optional<UiLanguage>() << true
                              << QByteArrayList{};
    // After the command, among its options and arguments, for every command.
    QTest::newRow("after the command") << QByteArrayList{"scan", "--language", "en", "photos"}
                                       << std::optional(UiLanguage::English) << false << scan;
    QTest::newRow("=en after the command") << QByteArrayList{"scan", "photos", "--language=en"}
                                           << std::optional(UiLanguage::English) << false << scan;
    QTest::newRow("between the command's options")
        << QByteArrayList{"export", "job.vlf", "--format", "txt", "--language", "zh", "--output", "a.txt"}
        << std::optional(UiLanguage::Chinese) << false
        << QByteArrayList{"export", "job.vlf", "--format", "txt", "--output", "a.txt"};
    QTest::newRow("among files to measure")
        << QByteArrayList{"measure", "a.jpg", "--language=en", "b.jpg"} << std::optional(UiLanguage::English)
        << false << QByteArrayList{"measure", "a.jpg", "b.jpg"};
    // Each occurrence is removed, and the later valid one replaces the earlier.
    QTest::newRow("before and after: the last counts")
        << QByteArrayList{"--language", "zh", "scan", "--language", "en", "photos"}
        << std::optional(UiLanguage::English) << false << scan;
    QTest::newRow("unknown language after the command")
        << QByteArrayList{"scan", "--language=de", "photos"} << std::optional<UiLanguage>() << true
        << QByteArrayList{"scan", "photos"};
    // One bad occurrence makes the whole result an error with no language, even after a valid one.
    QTest::newRow("a wrong one after a right one")
        << QByteArrayList{"--language", "en", "scan", "--language", "fr", "photos"}
        << std::optional<UiLanguage>() << true << QByteArrayList{"scan", "photos"};
    QTest::newRow("no value after the command")
        << QByteArrayList{"scan", "photos", "--language"} << std::optional<UiLanguage>() << true
        << QByteArrayList{"scan", "photos"};
    // "--" ends the options: a folder may be called --language.
    QTest::newRow("after --") << QByteArrayList{"scan", "--", "--language"} << std::optional<UiLanguage>()
                              << false << QByteArrayList{"scan", "--", "--language"};
    // Only occurrences before "--" are taken. The one after it stays as an ordinary argument.
    QTest::newRow("before --, not after")
        << QByteArrayList{"scan", "--language=en", "--", "--language=zh"}
        << std::optional(UiLanguage::English) << false << QByteArrayList{"scan", "--", "--language=zh"};
    // Only the exact name counts, so "--languages" and a value that merely contains "--language"
    // are left alone.
    QTest::newRow("other options starting alike are the command's")
        << QByteArrayList{"scan", "--languages", "--note=--language", "photos"} << std::optional<UiLanguage>()
        << false << QByteArrayList{"scan", "--languages", "--note=--language", "photos"};
}

void OutputLanguageTest::takeOption()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(std::optional<UiLanguage>, language);
    QFETCH(bool, error);
    QFETCH(QByteArrayList, left);
    // TakeLanguageOption changes arguments in place, which is why the list itself is compared with
    // the expected remainder.
    const cli::LanguageOption option = cli::TakeLanguageOption(arguments);
    QCOMPARE(option.language, language);
    QCOMPARE(!option.error.isEmpty(), error);
    QCOMPARE(arguments, left);
}

void OutputLanguageTest::scanFollowsLanguage_data()
{
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("languageKey");  // PixtallyLanguage in Config.dat, empty for none
    QTest::addColumn<QStringList>("options");     // before the command
    QTest::addColumn<QStringList>("scanOptions"); // after it
    QTest::addColumn<QString>("firstHeading");
    QTest::addColumn<QString>("totalsLabel");
    const QStringList none;
    // Chinese is chosen for C, C.UTF-8 and zh_TW. Any other locale, en_US or de_DE here, gives
    // English.
    QTest::newRow("C") << QByteArray("C") << QByteArray() << none << none << "序号"
                       << "合计";
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray() << none << none << "序号"
                             << "合计";
    QTest::newRow("zh_TW") << QByteArray("zh_TW.UTF-8") << QByteArray() << none << none << "序号"
                           << "合计";
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << QByteArray() << none << none << "No."
                           << "Total";
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << QByteArray() << none << none << "No."
                           << "Total";
    // --language before the command overrides the locale.
    QTest::newRow("en_US, --language zh")
        << QByteArray("en_US.UTF-8") << QByteArray() << QStringList{"--language", "zh"} << none << "序号"
        << "合计";
    QTest::newRow("C, --language=en")
        << QByteArray("C") << QByteArray() << QStringList{"--language=en"} << none << "No."
        << "Total";
    QTest::newRow("en_US, scan --language zh")
        << QByteArray("en_US.UTF-8") << QByteArray() << none << QStringList{"--language", "zh"} << "序号"
        << "合计";
    QTest::newRow("C, scan --language=en")
        << QByteArray("C") << QByteArray() << none << QStringList{"--language=en"} << "No."
        << "Total";
    // The settings key 2 picks English and 1 picks Chinese. --language beats the settings, and the
    // settings beat the locale.
    QTest::newRow("C, English chosen in the settings, scan --language zh")
        << QByteArray("C") << QByteArray("2") << none << QStringList{"--language", "zh"} << "序号"
        << "合计";
    QTest::newRow("C, English chosen in the settings")
        << QByteArray("C") << QByteArray("2") << none << none << "No."
        << "Total";
    QTest::newRow("en_US, Chinese chosen in the settings")
        << QByteArray("en_US.UTF-8") << QByteArray("1") << none << none << "序号"
        << "合计";
}

void OutputLanguageTest::scanFollowsLanguage()
{
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, languageKey);
    QFETCH(QStringList, options);
    QFETCH(QStringList, scanOptions);
    QFETCH(QString, firstHeading);
    QFETCH(QString, totalsLabel);

    // A fresh data home for each row keeps one row's Config.dat from reaching the next.
    const ScopedDataHome home;
    if (!languageKey.isEmpty())
        WriteBytes(home.file(QStringLiteral("Config.dat")),
                   "[Setting]\r\nPixtallyLanguage=" + languageKey + "\r\n");
    QTemporaryDir photos;
    PngFixture png;
    png.width = 300;
    png.height = 200;
    MakePng(photos.filePath(QStringLiteral("a.png")), png);

    // LC_ALL and LANGUAGE are unset because either would take precedence over LANG in choosing the
    // locale.
    const ScopedEnvironment environment(
        {{"LANG", lang}, {"LC_ALL", QByteArray()}, {"LANGUAGE", QByteArray()}});
    const Run run =
        RunCli(options + QStringList{QStringLiteral("scan")} + scanOptions + QStringList{photos.path()});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One heading line, one row for the single image, and the totals line.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.first().section(QLatin1Char('\t'), 0, 0), firstHeading);
    QCOMPARE(lines.last().section(QLatin1Char('\t'), 0, 0), totalsLabel);
    // The numbers never change with the language.
    const Run chinese =
        RunCli({QStringLiteral("--language"), QStringLiteral("zh"), QStringLiteral("scan"), photos.path()});
    const QStringList chineseLines =
        QString::fromUtf8(chinese.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.last().section(QLatin1Char('\t'), 1), chineseLines.last().section(QLatin1Char('\t'), 1));
}

QTEST_GUILESS_MAIN(OutputLanguageTest)
#include "tst_output_language.moc"
