#include "support/picture_fixtures.h"
#include "thumbnails/thumbnail_cell.h"
#include "thumbnails/thumbnail_loader.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pixtally;

namespace {

struct Delivery
{
    int index;
    QColor centre;
    QSize size;
};

// Records every cell a loader hands over.
struct Recorder
{
    explicit Recorder(ThumbnailLoader &loader)
    {
        QObject::connect(
            &loader, &ThumbnailLoader::cellReady, &loader, [this](int index, const QImage &cell) {
                cells.append({index, cell.pixelColor(cell.width() / 2, cell.height() / 2), cell.size()});
            });
        QObject::connect(&loader, &ThumbnailLoader::finished, &loader, [this] { ++finished; });
    }
    QList<Delivery> cells;
    int finished = 0;
};

QStringList MakeFolder(const QString &folder, int count, const QColor &colour)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        test::MakeSolidPicture(folder + "/" + name, QSize(800, 600), colour, "jpg");
        names.append(name);
    }
    return names;
}

} // namespace

class ThumbnailLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyCellOnce_data();
    void everyCellOnce();
    void visibleCellsFirst();
    void newListingDropsTheOld();
    void emptyListingFinishesAtOnce();

private:
    QTemporaryDir dir_;
    QStringList red_;
    QStringList blue_;
};

void ThumbnailLoaderTest::initTestCase()
{
    red_ = MakeFolder(dir_.filePath("red"), 24, Qt::red);
    blue_ = MakeFolder(dir_.filePath("blue"), 12, Qt::blue);
}

void ThumbnailLoaderTest::everyCellOnce_data()
{
    QTest::addColumn<int>("visibleFirst");
    QTest::addColumn<int>("visibleLast");
    QTest::newRow("nothing told") << 0 << -1;
    // What the page reports while nothing is laid out or visible.
    QTest::newRow("nothing visible") << -1 << -1;
    QTest::newRow("a range past the end") << 20 << 40;
    QTest::newRow("a range from before the start") << -5 << 3;
}

void ThumbnailLoaderTest::everyCellOnce()
{
    QFETCH(int, visibleFirst);
    QFETCH(int, visibleLast);
    ThumbnailLoader loader(nullptr);
    Recorder recorder(loader);
    loader.setVisibleRange(visibleFirst, visibleLast);
    loader.start(dir_.filePath("red"), red_, kSmallThumbnailCell);
    QVERIFY(loader.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
    QVERIFY(!loader.isRunning());
    QList<int> indices;
    for (const Delivery &cell : std::as_const(recorder.cells)) {
        indices.append(cell.index);
        QCOMPARE(cell.size, kSmallThumbnailCell);
    }
    std::sort(indices.begin(), indices.end());
    QList<int> expected(red_.size());
    std::iota(expected.begin(), expected.end(), 0);
    QCOMPARE(indices, expected);
}

void ThumbnailLoaderTest::visibleCellsFirst()
{
    // One worker, so the order is the order of claims.
    ThumbnailLoader loader(nullptr, 1);
    Recorder recorder(loader);
    loader.setVisibleRange(15, 18);
    QSignalSpy done(&loader, &ThumbnailLoader::finished);
    loader.start(dir_.filePath("red"), red_, kSmallThumbnailCell);
    QVERIFY(done.wait(30000));
    QList<int> order;
    for (const Delivery &cell : std::as_const(recorder.cells))
        order.append(cell.index);
    QCOMPARE(order.mid(0, 4), (QList<int>{15, 16, 17, 18}));
    QCOMPARE(order.mid(4, 3), (QList<int>{0, 1, 2}));

    // Scrolling while it runs: the newly visible cells come next, after the
    // ones the worker had already taken, and the others keep their order.
    // How many it had taken depends on the machine's speed, so the order is
    // checked against that number, not against a guess of it.
    recorder.cells.clear();
    loader.setVisibleRange(0, -1);
    QSignalSpy again(&loader, &ThumbnailLoader::finished);
    loader.start(dir_.filePath("red"), red_, kLargeThumbnailCell);
    loader.setVisibleRange(20, 21);
    QVERIFY(again.wait(30000));
    order.clear();
    for (const Delivery &cell : std::as_const(recorder.cells))
        order.append(cell.index);
    const int taken = int(order.indexOf(20));
    QVERIFY2(taken >= 0 && taken < 20, qPrintable(QString::number(taken)));
    QList<int> expected;
    for (int index = 0; index < taken; ++index)
        expected.append(index);
    expected << 20 << 21;
    for (int index = taken; index < int(red_.size()); ++index) {
        if (index != 20 && index != 21)
            expected.append(index);
    }
    QCOMPARE(order, expected);
}

void ThumbnailLoaderTest::newListingDropsTheOld()
{
    ThumbnailLoader loader(nullptr);
    Recorder recorder(loader);
    // At the first red cell, while the rest of the red listing is under way
    // (its next cells possibly made and waiting to be handed over), the
    // folder changes to the blue one at another cell size.
    bool wasRunning = false;
    QMetaObject::Connection change = connect(&loader, &ThumbnailLoader::cellReady, this, [&] {
        disconnect(change);
        wasRunning = loader.isRunning();
        recorder.cells.clear();
        loader.start(dir_.filePath("blue"), blue_, kSmallThumbnailCell);
    });
    QSignalSpy done(&loader, &ThumbnailLoader::finished);
    loader.start(dir_.filePath("red"), red_, kLargeThumbnailCell);
    QVERIFY(done.wait(30000));
    QVERIFY(wasRunning);
    // Only blue 50 x 45 cells arrived, each once.
    QCOMPARE(recorder.cells.size(), blue_.size());
    QSet<int> indices;
    for (const Delivery &cell : std::as_const(recorder.cells)) {
        QCOMPARE(cell.size, kSmallThumbnailCell);
        QVERIFY(test::NearColour(cell.centre.rgb(), Qt::blue, 8));
        indices.insert(cell.index);
    }
    QCOMPARE(indices.size(), blue_.size());
    // Nothing of the red listing trickles in afterwards.
    QTest::qWait(200);
    QCOMPARE(recorder.cells.size(), blue_.size());
}

void ThumbnailLoaderTest::emptyListingFinishesAtOnce()
{
    ThumbnailLoader loader(nullptr);
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    loader.start(dir_.path(), {}, kMediumThumbnailCell);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!loader.isRunning());
}

QTEST_GUILESS_MAIN(ThumbnailLoaderTest)
#include "tst_thumbnail_loader.moc"
