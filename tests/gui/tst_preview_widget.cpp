/*
 * Tests PreviewWidget's static helpers and its asynchronous display. readScaled must fit a picture
 * inside a box while keeping its aspect ratio, and must enlarge pictures smaller than the box.
 * fitRect centres such a fitted rectangle in a box. The widget tests call setImagePath and wait
 * for imageShown, including when the read fails. All test functions share dir_ and create their
 * JPEGs with saveJpeg.
 */
#include "gui/preview_widget.h"
#include "support/native_names.h"
#include "support/test_support.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pixtally;

// The preview reads its picture on a worker at about the drawn size and
// never opens anything but a regular file.
class PreviewWidgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsScaledToTheBox_data();
    void readsScaledToTheBox();
    void readsFilesWithGbkNames();
    void showsThePictureOnceRead();
    void pipeIsNeverOpened();
    void lastPathWins();
    void fitRect_data();
    void fitRect();

private:
    // Returns an empty string when saving fails, so each caller checks the path before using it.
    QString saveJpeg(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir_.filePath(name);
        return image.save(path, "JPEG") ? path : QString();
    }

    // Lives as long as the test object, so each row of readsScaledToTheBox writes over the same
    // p.jpg.
    test::ByteNamedTemporaryDir dir_;
};

void PreviewWidgetTest::readsScaledToTheBox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("expected");
    // 4000x3000 scaled by 160/4000 = 0.04 gives 160x120, which fits the height of 400. The
    // portrait row is limited by height instead: 150/900 of 600 gives 100.
    QTest::newRow("camera landscape into a tall box")
        << QSize(4000, 3000) << QSize(160, 400) << QSize(160, 120);
    QTest::newRow("portrait into a wide box") << QSize(600, 900) << QSize(300, 150) << QSize(100, 150);
    QTest::newRow("small picture is enlarged") << QSize(40, 20) << QSize(200, 200) << QSize(200, 100);
}

void PreviewWidgetTest::readsScaledToTheBox()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, expected);
    const QString path = saveJpeg(QStringLiteral("p.jpg"), picture.width(), picture.height());
    QVERIFY(!path.isEmpty());
    QCOMPARE(PreviewWidget::readScaled(path, box).size(), expected);
}

void PreviewWidgetTest::readsFilesWithGbkNames()
{
    const QString path = saveJpeg(QStringLiteral("copy.jpg"), 800, 600);
    QFile copy(path);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The copy is written under a native byte name but read back through the Unicode name 测试.jpg.
    // The test passes only if both names reach the same file.
    QVERIFY(test::WriteNativeFile(test::NativePath(dir_.path(), test::kGbkTest + ".jpg"), copy.readAll()));
    QCOMPARE(PreviewWidget::readScaled(dir_.filePath(QStringLiteral("测试.jpg")), QSize(200, 200)).size(),
             QSize(200, 150));
}

void PreviewWidgetTest::showsThePictureOnceRead()
{
    const QString path = saveJpeg(QStringLiteral("shown.jpg"), 800, 600);
    PreviewWidget preview;
    preview.resize(202, 402);
    preview.show();
    // The spy must exist before setImagePath, or an early imageShown would be missed.
    QSignalSpy shown(&preview, &PreviewWidget::imageShown);
    preview.setImagePath(path);
    QVERIFY(shown.wait(10000));
    QCOMPARE(preview.shownImage().size(), QSize(200, 150));

    // No image at all: nothing is shown.
    const QString text = test::WriteBytes(dir_.filePath(QStringLiteral("notes.jpg")), "not a picture");
    preview.setImagePath(text);
    // A file that is not a picture must still emit imageShown, or this wait would time out.
    QVERIFY(shown.wait(10000));
    QVERIFY(preview.shownImage().isNull());
}

void PreviewWidgetTest::pipeIsNeverOpened()
{
    const QString pipe = dir_.filePath(QStringLiteral("pipe.jpg"));
    // Opening a FIFO for reading blocks until a writer appears, so any open by the preview would
    // hang its read.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    test::OpenWatch watch(pipe);
    QVERIFY(watch.isWatching());
    PreviewWidget preview;
    preview.resize(200, 200);
    preview.show();
    QSignalSpy shown(&preview, &PreviewWidget::imageShown);
    preview.setImagePath(pipe);
    QVERIFY(shown.wait(10000));
    QVERIFY(preview.shownImage().isNull());
    QVERIFY(!watch.wasOpened());
}

void PreviewWidgetTest::lastPathWins()
{
    const QString first = saveJpeg(QStringLiteral("first.jpg"), 3000, 1000);
    const QString second = saveJpeg(QStringLiteral("second.jpg"), 1000, 1000);
    PreviewWidget preview;
    preview.resize(102, 102);
    preview.show();
    QSignalSpy shown(&preview, &PreviewWidget::imageShown);
    // The first picture would show as 100x33 and the second as 100x100, so the final size tells
    // which one won.
    preview.setImagePath(first);
    preview.setImagePath(second);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    // Delivers any result that is still queued before the last comparison.
    QCoreApplication::processEvents();
    // Whatever order the reads end in, the picture shown is the second one.
    QTRY_COMPARE_WITH_TIMEOUT(preview.shownImage().size(), QSize(100, 100), 10000);
}

void PreviewWidgetTest::fitRect_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("expected");
    // 200x100 fits as 100x50, and (100 − 50) / 2 = 25 centres it vertically.
    QTest::newRow("wide image, centred vertically")
        << QRect(0, 0, 100, 100) << QSize(200, 100) << QRect(0, 25, 100, 50);
    // 100x200 fits as 50x100, at x = 10 + (100 − 50) / 2 = 35.
    QTest::newRow("tall image, centred horizontally")
        << QRect(10, 10, 100, 100) << QSize(100, 200) << QRect(35, 10, 50, 100);
    // An empty image size yields a null rectangle.
    QTest::newRow("no image") << QRect(0, 0, 100, 100) << QSize() << QRect();
}

void PreviewWidgetTest::fitRect()
{
    QFETCH(QRect, box);
    QFETCH(QSize, image);
    QFETCH(QRect, expected);
    QCOMPARE(PreviewWidget::fitRect(box, image), expected);
}

QTEST_MAIN(PreviewWidgetTest)
#include "tst_preview_widget.moc"
