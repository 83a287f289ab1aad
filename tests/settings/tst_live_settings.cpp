/*
 * Checks LiveSettings through the signals it emits and what LoadSettings reads back from
 * Config.dat. Each test builds a ScopedDataHome before the LiveSettings it checks. The data-driven
 * test pairs a Change lambda with the ordered labels that Announced records while it runs. The
 * other tests check three things: which calls write to disk at once and which only change the
 * in-memory values, that a failed write is reported a single time in the active UI language, and
 * that the language choice survives a reload.
 */
#include "settings/live_settings.h"
#include "support/metatypes.h"
#include "support/test_support.h"
#include "support/ui_language_scope.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

using Change = std::function<void(LiveSettings &)>;

// The dialog as the operator left it, with the alert and print settings
// changed or not.
DialogSettings Dialog(bool alert, const QString &title)
{
    // Every field is held as text, as the dialog's edit boxes hold it. Only markLowResolution and
    // printTitle come from the arguments.
    DialogSettings shown;
    shown.markLowResolution = alert;
    // The "alert and title changed" row expects alertChanged alone. For that to hold, these fixed
    // texts must not differ in unit or decimals from the settings the test starts with.
    shown.lowResolutionThreshold = QStringLiteral("150");
    shown.printTitle = title;
    shown.printRowHeight = QStringLiteral("55");
    shown.lengthUnit = QStringLiteral("厘米");
    shown.amountDecimals = QStringLiteral("2");
    shown.areaDecimals = QStringLiteral("4");
    return shown;
}

// Which announcements a change made, in order: "unit(rows)", "unit(headings)",
// "alert", "column 3=0", "merge".
QStringList Announced(LiveSettings &settings, const Change &change)
{
    // The lambdas capture heard by reference, so it must outlive change(). They are connected with
    // settings as context, so the connections last until settings is destroyed.
    QStringList heard;
    // true comes from chooseUnitAndDecimals and false from restoreUnitAndDecimals in the data
    // rows. This maps to the two labels those rows list.
    QObject::connect(&settings, &LiveSettings::unitOrDecimalsChanged, &settings, [&](bool rowsFollow) {
        heard << (rowsFollow ? QStringLiteral("unit(rows)") : QStringLiteral("unit(headings)"));
    });
    QObject::connect(&settings, &LiveSettings::alertChanged, &settings,
                     [&] { heard << QStringLiteral("alert"); });
    // For example, showColumn(3, 0) records "column 3=0".
    QObject::connect(&settings, &LiveSettings::columnShown, &settings, [&](int column, int width) {
        heard << QStringLiteral("column %1=%2").arg(column).arg(width);
    });
    QObject::connect(&settings, &LiveSettings::mergeOptionsChanged, &settings,
                     [&] { heard << QStringLiteral("merge"); });
    // Every connection is made before the change runs, so signals emitted inside it are recorded
    // in emission order.
    change(settings);
    return heard;
}

} // namespace

// Lets std::function values travel through QTest data columns. Both QTest::addColumn<Change> and
// QFETCH(Change, ...) need it.
Q_DECLARE_METATYPE(Change)

class LiveSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachConcernAnnounced_data();
    void eachConcernAnnounced();
    void unitWrittenOnlyWhenPutBack();
    void failedWriteAnnouncedOnce_data();
    void failedWriteAnnouncedOnce();
    void languageChoiceKept();
};

void LiveSettingsTest::eachConcernAnnounced_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("announced");
    QTest::newRow("unit chosen: the rows follow") << Change([](LiveSettings &s) {
        s.chooseUnitAndDecimals({LengthUnit::Inch, 2, 1});
    }) << QStringList{"unit(rows)"};
    QTest::newRow("unit and decimals chosen again as they are: nothing follows")
        << Change([](LiveSettings &s) { s.chooseUnitAndDecimals(s.unitAndDecimals()); }) << QStringList();
    // Changing away and then back emits twice. Returning to an earlier value still counts as a
    // change, because each call is compared with the value just before it.
    QTest::newRow("away and back: the rows follow each time") << Change([](LiveSettings &s) {
        const UnitAndDecimals first = s.unitAndDecimals();
        s.chooseUnitAndDecimals({LengthUnit::Metre, first.areaDecimals, first.amountDecimals});
        s.chooseUnitAndDecimals(first);
    }) << QStringList{"unit(rows)", "unit(rows)"};
    QTest::newRow("unit put back: the headings alone") << Change([](LiveSettings &s) {
        // A restore emits with rowsFollow false, so only the headings are redone.
        s.restoreUnitAndDecimals({LengthUnit::Metre, 4, 2});
    }) << QStringList{"unit(headings)"};
    QTest::newRow("column hidden") << Change([](LiveSettings &s) { s.showColumn(3, 0); })
                                   << QStringList{"column 3=0"};
    QTest::newRow("merge options") << Change([](LiveSettings &s) { s.setMergeOptions(true, false); })
                                   << QStringList{"merge"};
    QTest::newRow("dialog: alert and title changed") << Change([](LiveSettings &s) {
        // Only the alert flag produces a signal; a new print title alone announces nothing.
        s.takeDialogSettings(Dialog(true, "冲印报价"), DefaultColumnWidths());
    }) << QStringList{"alert"};
    QTest::newRow("dialog closed as it opened") << Change([](LiveSettings &s) {
        // Handing back exactly what was read from disk must announce nothing.
        s.takeDialogSettings(ReadDialogSettings().values, DefaultColumnWidths());
    }) << QStringList();
}

void LiveSettingsTest::eachConcernAnnounced()
{
    QFETCH(Change, change);
    QFETCH(QStringList, announced);
    // Declared before settings, so it outlives settings.
    const ScopedDataHome home;
    LiveSettings settings;
    QCOMPARE(Announced(settings, change), announced);
}

// A unit chosen in the dialog is written when the dialog closes, with the
// rest of it; one put back by undo is written at once.
void LiveSettingsTest::unitWrittenOnlyWhenPutBack()
{
    const ScopedDataHome home;
    LiveSettings settings;
    // The chosen unit is live for the session, but LoadSettings still reads the old Centimetre:
    // choosing does not write.
    settings.chooseUnitAndDecimals({LengthUnit::Inch, 2, 1});
    QCOMPARE(settings.values().lengthUnit, LengthUnit::Inch);
    QCOMPARE(LoadSettings().lengthUnit, LengthUnit::Centimetre);
    // A restore writes all three values at once. Here areaDecimals 3 and amountDecimals 0 are read
    // back as given.
    settings.restoreUnitAndDecimals({LengthUnit::Metre, 3, 0});
    const Settings stored = LoadSettings();
    QCOMPARE(stored.lengthUnit, LengthUnit::Metre);
    QCOMPARE(stored.areaDecimals, 3);
    QCOMPARE(stored.amountDecimals, 0);
}

// Config.dat that cannot be written is reported once a session, with its
// path and the system's reason (not the whole write error around it); the
// settings still change for the session.
void LiveSettingsTest::failedWriteAnnouncedOnce_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    QTest::newRow("Chinese") << UiLanguage::Chinese << QStringLiteral("无法保存设置：%1（")
                             << QStringLiteral("）");
    QTest::newRow("English") << UiLanguage::English << QStringLiteral("Cannot save the settings to %1 (")
                             << QStringLiteral(")");
}

void LiveSettingsTest::failedWriteAnnouncedOnce()
{
    QFETCH(UiLanguage, language);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    // loaded() must be true, or the opening and closing texts of the row would not match the
    // translated message.
    const ScopedUiLanguage speaking(language);
    QVERIFY(speaking.loaded());
    const ScopedDataHome home;
    LiveSettings settings;
    // A folder where Config.dat should be: every write fails.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Config.dat")));
    QSignalSpy failed(&settings, &LiveSettings::saveFailed);
    settings.setMergeOptions(true, false);
    settings.setMergeOptions(false, true);
    settings.saveWindow(DefaultColumnWidths(), {});
    QCOMPARE(failed.size(), 1);
    // The message is the first argument of the first emission.
    const QString message = failed.first().first().toString();
    // With the English row this is "Cannot save the settings to <home>/Config.dat (".
    const QString prefix = opening.arg(home.file(QStringLiteral("Config.dat")));
    // closing is one character, so size > prefix + 1 leaves at least one character of reason
    // between the prefix and the closing.
    QVERIFY2(message.startsWith(prefix) && message.endsWith(closing) && message.size() > prefix.size() + 1,
             qPrintable(message));
    // The reason is the text between prefix and closing. It must not repeat the path, which shows
    // the system's reason was taken alone.
    const QString reason = message.mid(prefix.size(), message.size() - prefix.size() - closing.size());
    QVERIFY2(!reason.contains(QStringLiteral("Config.dat")), qPrintable(message));
    // The last setMergeOptions call took effect in memory although no write succeeded.
    QVERIFY(settings.values().mergeWithinFolder);
}

// The language chosen in the dialog is written at once and read at the next start.
void LiveSettingsTest::languageChoiceKept()
{
    const ScopedDataHome home;
    LiveSettings settings;
    // The language is both live and on disk right after the call, unlike a chosen unit.
    settings.chooseLanguage(LanguageChoice::English);
    QCOMPARE(settings.values().language, LanguageChoice::English);
    QCOMPARE(LoadSettings().language, LanguageChoice::English);
    settings.chooseLanguage(LanguageChoice::FollowSystem);
    QCOMPARE(LoadSettings().language, LanguageChoice::FollowSystem);
}

// Builds a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(LiveSettingsTest)
#include "tst_live_settings.moc"
