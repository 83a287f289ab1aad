#include "measure/document_readers.h"
#include "measure/reader_pool.h"
#include "reader/memory_limit.h"
#include "support/document_fixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <sys/wait.h>

using namespace pixtally;

// The pool of reader processes, against a stand-in reader that crashes,
// hangs or runs out of memory when asked (tests/measure/stand_in): what a
// file costs when its reader fails, and that the next file is read all the
// same.
class TestReaderPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneProcessServesRequestByRequest();
    void failingReaderCostsOneFile_data();
    void failingReaderCostsOneFile();
    void threadsReadAtOnce();
    void drawsThroughTheReader();
    void boxesOutOfRangeAskNothing_data();
    void boxesOutOfRangeAskNothing();
    void readerThatCannotStart();
    void nothingLeftAtTheEnd();

private:
    QString standIn_;
    QTemporaryDir dir_;
};

namespace {

// Long enough for any reader that answers, on a busy machine.
constexpr std::chrono::milliseconds kPatient(60000);
// The limit the hanging stand-in runs into.
constexpr std::chrono::milliseconds kShort(1500);

// The stand-in's answer to a file it reads normally: its process id, and
// how many requests that process has served.
struct Served
{
    double pid = 0;
    double count = 0;
};

Served ServedBy(const DocumentPages &pages)
{
    if (pages.failure != DocumentFailure::None || pages.pages.size() != 1)
        return {};
    return {pages.pages[0].widthCm, pages.pages[0].heightCm};
}

// True while this process has a child that ended without being reaped.
bool HasZombieChild()
{
    int status = 0;
    const pid_t waited = ::waitpid(-1, &status, WNOHANG);
    return waited > 0;
}

// True when this process has no child at all, running or ended.
bool HasNoChild()
{
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

void TestReaderPool::initTestCase()
{
    standIn_ = qEnvironmentVariable("PIXTALLY_READER_STAND_IN");
    QVERIFY2(!standIn_.isEmpty(), "PIXTALLY_READER_STAND_IN names the stand-in reader");
    QVERIFY(dir_.isValid());
}

void TestReaderPool::oneProcessServesRequestByRequest()
{
    ReaderPool pool(standIn_, 2, kPatient);
    const Served first = ServedBy(pool.measure(dir_.filePath(QStringLiteral("a.pdf"))));
    const Served second = ServedBy(pool.measure(dir_.filePath(QStringLiteral("b.pdf"))));
    QVERIFY(first.pid > 0);
    // An idle process is reused, not started again.
    QCOMPARE(second.pid, first.pid);
    QCOMPARE(first.count, 1.0);
    QCOMPARE(second.count, 2.0);
}

void TestReaderPool::failingReaderCostsOneFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<DocumentFailure>("failure");

    QTest::newRow("crash") << "crash.pdf" << DocumentFailure::Damaged;
    QTest::newRow("hang") << "hang.cdr" << DocumentFailure::TimedOut;
    QTest::newRow("memory without end") << "hog.svg" << DocumentFailure::Damaged;
    QTest::newRow("ends without a reply") << "leave.eps" << DocumentFailure::Damaged;
    QTest::newRow("a reply that is none") << "garbage.ai" << DocumentFailure::Damaged;
}

void TestReaderPool::failingReaderCostsOneFile()
{
    QFETCH(QString, name);
    QFETCH(DocumentFailure, failure);
    if (name.startsWith(QLatin1String("hog")) && reader::BuiltWithAddressSanitizer())
        QSKIP("sanitizer builds run their readers without a memory limit");
    // One process, so the file after the failure needs a fresh one.
    ReaderPool pool(standIn_, 1, kShort);
    const Served before = ServedBy(pool.measure(dir_.filePath(QStringLiteral("before.pdf"))));
    QVERIFY(before.pid > 0);

    QCOMPARE(pool.measure(dir_.filePath(name)).failure, failure);
    QVERIFY(!HasZombieChild());

    const Served after = ServedBy(pool.measure(dir_.filePath(QStringLiteral("after.pdf"))));
    QVERIFY(after.pid > 0);
    QVERIFY(after.pid != before.pid);
    QCOMPARE(after.count, 1.0);
    // Drawing fails the same way.
    QCOMPARE(pool.draw(dir_.filePath(name), 0, QSize(40, 30)).failure, failure);
}

void TestReaderPool::threadsReadAtOnce()
{
    // Each stand-in answers only once three of them are reading at the same
    // time: were requests taken one at a time, each would time out.
    constexpr int kThreads = 3;
    QTemporaryDir meeting;
    const QString path = meeting.filePath(QStringLiteral("meet-3.pdf"));
    ReaderPool pool(standIn_, kThreads, kPatient);
    QThreadPool threads;
    threads.setMaxThreadCount(kThreads);
    QList<QFuture<DocumentPages>> readers;
    for (int i = 0; i < kThreads; ++i)
        readers.append(QtConcurrent::run(&threads, [&pool, path] { return pool.measure(path); }));
    QSet<double> pids;
    for (QFuture<DocumentPages> &reader : readers) {
        const Served served = ServedBy(reader.result());
        QVERIFY(served.pid > 0);
        pids.insert(served.pid);
    }
    QCOMPARE(pids.size(), kThreads);
}

void TestReaderPool::drawsThroughTheReader()
{
    ReaderPool pool(standIn_, 1, kPatient);
    const DrawnPage page = pool.draw(dir_.filePath(QStringLiteral("page.pdf")), 2, QSize(64, 48));
    QCOMPARE(page.failure, DocumentFailure::None);
    QCOMPARE(page.image.size(), QSize(64, 48));
    QCOMPARE(page.image.pixelColor(10, 10), QColor(Qt::gray));
}

void TestReaderPool::boxesOutOfRangeAskNothing_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QSize>("box");

    QTest::newRow("negative page") << -1 << QSize(10, 10);
    QTest::newRow("empty box") << 0 << QSize(0, 10);
    QTest::newRow("box too wide") << 0 << QSize(4097, 10);
    QTest::newRow("box too tall") << 0 << QSize(10, 4097);
}

void TestReaderPool::boxesOutOfRangeAskNothing()
{
    QFETCH(int, pageIndex);
    QFETCH(QSize, box);
    ReaderPool pool(standIn_, 1, kPatient);
    const DrawnPage page = pool.draw(dir_.filePath(QStringLiteral("page.pdf")), pageIndex, box);
    QCOMPARE(page.failure, DocumentFailure::Damaged);
    QVERIFY(page.image.isNull());
    // The reader was never started.
    QVERIFY(HasNoChild());
}

void TestReaderPool::readerThatCannotStart()
{
    ReaderPool pool(dir_.filePath(QStringLiteral("no-such-reader")), 2, kPatient);
    QCOMPARE(pool.measure(dir_.filePath(QStringLiteral("a.pdf"))).failure, DocumentFailure::Unreadable);
    QCOMPARE(pool.draw(dir_.filePath(QStringLiteral("a.pdf")), 0, QSize(10, 10)).failure,
             DocumentFailure::Unreadable);

    // The program's own pool: where PIXTALLY_READER says.
    qputenv("PIXTALLY_READER", QFile::encodeName(dir_.filePath(QStringLiteral("not-here"))));
    QCOMPARE(MeasureDocument(dir_.filePath(QStringLiteral("b.pdf"))).failure, DocumentFailure::Unreadable);
}

void TestReaderPool::nothingLeftAtTheEnd()
{
    {
        ReaderPool pool(standIn_, 3, kShort);
        QList<QFuture<DocumentPages>> readers;
        for (const char *name : {"a.pdf", "crash.pdf", "hang.pdf", "b.pdf"}) {
            const QString path = dir_.filePath(QString::fromLatin1(name));
            readers.append(QtConcurrent::run([&pool, path] { return pool.measure(path); }));
        }
        for (QFuture<DocumentPages> &reader : readers)
            reader.waitForFinished();
        QVERIFY(!HasZombieChild());
    }
    // The pool ended its readers and reaped them.
    QVERIFY(HasNoChild());
}

QTEST_GUILESS_MAIN(TestReaderPool)
#include "tst_reader_pool.moc"
