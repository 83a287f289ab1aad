/*
 * Tests ScanInbox, which takes image batches, progress reports and a final close from a producer
 * and re-emits them to the owner's thread as imagesArrived, progressArrived and closed. A Received
 * recorder connects to all three signals and notes the order of names, the largest batch, progress
 * that ran ahead of delivered rows, and anything emitted after closed. The tests cover a heavy
 * burst from another QThread, closing with nothing put, and reopen discarding what was put before
 * it. Each test waits for closed with qWaitFor before checking.
 */
#include "scan/scan_inbox.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace pixtally;

namespace {

// Names images by consecutive numbers from first, e.g. Images(3, 2) gives "3" and "4", so order
// can be checked by comparing each name with its index.
QList<ScannedImage> Images(int first, int count)
{
    QList<ScannedImage> images;
    for (int n = first; n < first + count; ++n) {
        ScannedImage image;
        image.fileName = QString::number(n);
        images.append(image);
    }
    return images;
}

// What the owner's thread saw, in order.
struct Received
{
    QStringList names;
    qsizetype largestBatch = 0;
    int progressBehindRows = 0; // progress that told of rows not yet handed over
    int progressCount = 0;
    int closedCount = 0;
    bool somethingAfterClosed = false;
    QList<UnmeasuredFile> unmeasured; // as closed() told

    explicit Received(ScanInbox &inbox)
    {
        QObject::connect(&inbox, &ScanInbox::imagesArrived, [this](const QList<ScannedImage> &images) {
            // Any batch or progress seen once closedCount is nonzero marks a signal that came
            // after closed.
            somethingAfterClosed |= closedCount > 0;
            largestBatch = std::max(largestBatch, images.size());
            for (const ScannedImage &image : images)
                names << image.fileName;
        });
        QObject::connect(&inbox, &ScanInbox::progressArrived, [this](const ScanProgress &progress) {
            somethingAfterClosed |= closedCount > 0;
            ++progressCount;
            // Rows handed over so far equal names.size(), so a report measuring more files than
            // that ran ahead of the rows.
            if (progress.filesMeasured > names.size())
                ++progressBehindRows;
        });
        QObject::connect(&inbox, &ScanInbox::closed, [this](const ScanJobOutcome &outcome) {
            ++closedCount;
            unmeasured = outcome.unmeasuredFiles;
        });
    }
};

} // namespace

class ScanInboxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void burstFromAnotherThread();
    void closeWithNothingPut();
    void reopenForgetsWhatWasLeft();
};

// A scan's threads put chunks much faster than rows are added: everything
// arrives once, in order, in bounded batches, progress never runs ahead of
// the rows, and closed() comes last.
void ScanInboxTest::burstFromAnotherThread()
{
    ScanInbox inbox;
    Received received(inbox);
    constexpr int kChunks = 300;
    constexpr int kChunk = 64;
    QThread *producer = QThread::create([&inbox] {
        ScanProgress progress;
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            inbox.put(Images(chunk * kChunk, kChunk));
            // After chunk 0 both counts are 64; after the last chunk they are 300 * 64 = 19200.
            progress.filesSeen = progress.filesMeasured = (chunk + 1) * kChunk;
            inbox.putProgress(progress);
        }
        ScanJobOutcome outcome;
        outcome.unmeasuredFiles = {
            UnmeasuredFile{QStringLiteral("/photos/locked.pdf"), DocumentFailure::Password}};
        inbox.close(outcome);
    });
    producer->start();
    // qWaitFor spins the event loop so the queued signals reach the lambdas, giving up after 20
    // seconds.
    QVERIFY(QTest::qWaitFor([&] { return received.closedCount > 0; }, 20000));
    producer->wait();
    delete producer;
    // Drains signals still queued, so a late emission after closed is recorded before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(received.names.size(), kChunks * kChunk);
    for (int n = 0; n < received.names.size(); ++n)
        QCOMPARE(received.names[n], QString::number(n));
    // All 19200 images arrive, yet no single batch may exceed 256.
    QVERIFY(received.largestBatch <= 256);
    QVERIFY(received.progressCount >= 1);
    QCOMPARE(received.progressBehindRows, 0);
    QCOMPARE(received.closedCount, 1);
    QCOMPARE(received.unmeasured,
             (QList<UnmeasuredFile>{{QStringLiteral("/photos/locked.pdf"), DocumentFailure::Password}}));
    QVERIFY(!received.somethingAfterClosed);
}

void ScanInboxTest::closeWithNothingPut()
{
    ScanInbox inbox;
    Received received(inbox);
    // A default outcome with no images must still produce exactly one closed.
    inbox.close({});
    QVERIFY(QTest::qWaitFor([&] { return received.closedCount > 0; }, 5000));
    QCoreApplication::processEvents();
    QCOMPARE(received.names.size(), 0);
    QCOMPARE(received.closedCount, 1);
}

void ScanInboxTest::reopenForgetsWhatWasLeft()
{
    ScanInbox inbox;
    Received received(inbox);
    inbox.put(Images(0, 10));
    // The ten images put before reopen must not appear; only "100" and "101" may arrive.
    inbox.reopen();
    inbox.put(Images(100, 2));
    inbox.close({});
    QVERIFY(QTest::qWaitFor([&] { return received.closedCount > 0; }, 5000));
    QCOMPARE(received.names, (QStringList{"100", "101"}));
}

QTEST_GUILESS_MAIN(ScanInboxTest)
#include "tst_scan_inbox.moc"
