#include "job_fixture.h"
#include "results/job_state.h"
#include "results/recovery_writer.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// The window's side of the writer: the state on screen, and how often and
// on which thread the writer asked for it.
struct Window
{
    JobState state = SampleJob(QStringLiteral("王记"));
    int asked = 0;
    bool askedOffThread = false;

    RecoveryWriter::StateSource source()
    {
        return [this] {
            ++asked;
            askedOffThread = askedOffThread || QThread::currentThread() != qApp->thread();
            return state;
        };
    }
};

QString WrittenCustomer(const QString &path)
{
    return QFileInfo::exists(path) ? ReadJobTexts(path).customer : QString();
}

bool Idle(const RecoveryWriter &writer)
{
    return !writer.isWriting() && !writer.hasUnwrittenChanges();
}

constexpr int kLongWait = 30000;

// Runs the event loop in short turns until a write is under way: when it
// is, the loop got control back while the writer's thread writes.
bool SeenWriting(const RecoveryWriter &writer)
{
    QDeadlineTimer deadline(kLongWait);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (writer.isWriting())
            return true;
        QThread::msleep(1);
    }
    return false;
}

} // namespace

// The recovery file follows the list on screen within two seconds of any
// change, written off the window's thread.
class RecoveryWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesAfterAChange();
    void burstOfChangesWritesTheLastStateOnce();
    void streamOfChangesCannotPutTheWriteOff();
    void changeDuringAWriteWritesAgain();
    void flush();
    void failedWriteIsReportedAndTriedAgain();
};

void RecoveryWriterTest::writesAfterAChange()
{
    ScopedDataHome home;
    const QString path = home.file("window.vlf");
    Window window;
    RecoveryWriter writer(path, window.source());
    QSignalSpy written(&writer, &RecoveryWriter::written);

    window.state.customer = QStringLiteral("改过");
    writer.markChanged();
    QVERIFY(!QFileInfo::exists(path)); // not on the caller's time
    QTRY_COMPARE(written.count(), 1);
    const JobReading reading = ReadJob(path);
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == window.state);
    QCOMPARE(window.asked, 1);
    QVERIFY(!window.askedOffThread);
}

void RecoveryWriterTest::burstOfChangesWritesTheLastStateOnce()
{
    ScopedDataHome home;
    const QString path = home.file("window.vlf");
    Window window;
    RecoveryWriter writer(path, window.source());
    QSignalSpy written(&writer, &RecoveryWriter::written);

    for (int i = 1; i <= 200; ++i) {
        window.state.customer = QString::number(i);
        window.state.list.rows.resize(size_t(i % 7));
        writer.markChanged();
    }
    QTRY_VERIFY(written.count() > 0 && Idle(writer));
    QCOMPARE(written.count(), 1);
    QCOMPARE(window.asked, 1);
    const JobReading reading = ReadJob(path);
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == window.state);
}

void RecoveryWriterTest::streamOfChangesCannotPutTheWriteOff()
{
    ScopedDataHome home;
    const QString path = home.file("window.vlf");
    Window window;
    RecoveryWriter writer(path, window.source());

    // A change every tenth of a second for up to six seconds: the first
    // write must come while the changes still come, not after they stop.
    int change = 0;
    for (; change < 60 && !QFileInfo::exists(path); ++change) {
        window.state.customer = QString::number(change);
        writer.markChanged();
        QTest::qWait(100);
    }
    QVERIFY2(change < 60, "no write while the changes kept coming");
    window.state.customer = QStringLiteral("last");
    writer.markChanged();
    QTRY_COMPARE(WrittenCustomer(path), QStringLiteral("last"));
}

void RecoveryWriterTest::changeDuringAWriteWritesAgain()
{
    ScopedDataHome home;
    const QString path = home.file("window.vlf");
    Window window;
    window.state = SampleJob(QStringLiteral("before"), QString(), 100000);
    RecoveryWriter writer(path, window.source());
    // What the file holds each time a write is reported, before anything
    // else can start another.
    QStringList written;
    connect(&writer, &RecoveryWriter::written, &writer, [&] { written << WrittenCustomer(path); });

    writer.markChanged();
    // The window's event loop has control back the moment the write
    // begins: encoding and writing ten megabytes of rows happen on the
    // writer's thread. The change comes while that write is under way.
    QVERIFY(SeenWriting(writer));
    window.state.customer = QStringLiteral("after");
    window.state.list.rows.pop_back();
    writer.markChanged();
    QTRY_VERIFY_WITH_TIMEOUT(written.size() == 2 && Idle(writer), kLongWait);
    // The write under way kept the state it took; the change came in the
    // one after it.
    QCOMPARE(written, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    QCOMPARE(window.asked, 2);
    QVERIFY(!window.askedOffThread);
    const JobReading reading = ReadJob(path);
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == window.state);
}

void RecoveryWriterTest::flush()
{
    ScopedDataHome home;
    const QString path = home.file("window.vlf");
    Window window;
    RecoveryWriter writer(path, window.source());

    // Nothing changed: nothing to write.
    QCOMPARE(ErrorMessage(writer.flush()), QString());
    QVERIFY(!QFileInfo::exists(path));

    // Written at once, without the event loop.
    window.state.customer = QStringLiteral("first");
    writer.markChanged();
    QCOMPARE(ErrorMessage(writer.flush()), QString());
    QCOMPARE(WrittenCustomer(path), QStringLiteral("first"));
    QVERIFY(Idle(writer));

    // A long write under way and a change after it: flush waits for the
    // one and writes the other.
    window.state = SampleJob(QStringLiteral("long"), QString(), 100000);
    writer.markChanged();
    QVERIFY(SeenWriting(writer));
    window.state.customer = QStringLiteral("closing");
    writer.markChanged();
    QCOMPARE(ErrorMessage(writer.flush()), QString());
    QVERIFY(Idle(writer));
    const JobReading reading = ReadJob(path);
    QVERIFY(reading.job.has_value());
    QVERIFY(*reading.job == window.state);
}

void RecoveryWriterTest::failedWriteIsReportedAndTriedAgain()
{
    ScopedDataHome home;
    const QString path = home.file("gone/window.vlf");
    Window window;
    RecoveryWriter writer(path, window.source());
    QSignalSpy failed(&writer, &RecoveryWriter::writeFailed);

    writer.markChanged();
    QTRY_COMPARE(failed.count(), 1);
    const FileError reported = failed.front().front().value<FileError>();
    QCOMPARE(reported.path, path);
    QVERIFY2(!reported.reason.isEmpty(), qPrintable(reported.message()));
    QVERIFY(writer.hasUnwrittenChanges());
    const std::optional<FileError> error = writer.flush();
    QVERIFY(error.has_value());
    QVERIFY(writer.hasUnwrittenChanges());

    // The folder is back: the next flush writes what was lost.
    QVERIFY(QDir().mkpath(home.file("gone")));
    QCOMPARE(ErrorMessage(writer.flush()), QString());
    QCOMPARE(WrittenCustomer(path), QStringLiteral("王记"));
    QVERIFY(Idle(writer));
}

QTEST_GUILESS_MAIN(RecoveryWriterTest)
#include "tst_recovery_writer.moc"
