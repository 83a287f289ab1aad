/*
 * Drives FolderScan through ScanRig, a window-less version of the scan page's wiring: a
 * ResultTable, the scan connected to it by ConnectScanToTable, and RigPrompter answering in place
 * of dialogs. Each test starts a scan with a folder text, a price and the current log, then runs a
 * real event loop until the finished signal. Meanwhile the rig records log texts, statuses,
 * batches and post-batch steps. The shared tree from initTestCase and the large tree serve several
 * tests; the others build their own temporary folders.
 */
#include "common/file_names.h"
#include "common/prompter.h"
#include "measure/image_properties.h"
#include "results/list_file.h"
#include "results/result_columns.h"
#include "results/result_table.h"
#include "results/row_merging.h"
#include "scan/folder_scan.h"
#include "scan/scan_to_table.h"
#include "support/image_fixtures.h"
#include "support/native_names.h"
#include "support/pdf_builder.h"
#include "support/special_entries.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QQueue>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace pixtally;
using pixtally::test::MakeJpeg;
using pixtally::test::WriteBytes;

namespace {

// The status texts, expected in this order: kScanning when a scan starts and kReady when it ends.
const QString kScanning = QStringLiteral("状态：扫描中...");
const QString kReady = QStringLiteral("状态：就绪");

// The log lines one scan writes: the opening line, and the closing line with
// the count of rows it added, then the count of image files it could not
// measure when there are any.
QString OpeningLine(const QString &folder)
{
    return QStringLiteral("正在扫描文件夹：%1，请稍候...\n").arg(folder);
}

// The log's closing lines; `unmeasured` are the lines listing the files that
// gave no size, each a path with its reason.
QString ClosingLine(int files, bool stopped = false, const QStringList &unmeasured = {})
{
    QString listed;
    for (const QString &line : unmeasured)
        listed += QLatin1Char('\n') + line;
    // Example: ClosingLine(1, false, {p}) gives the count 1 and no stopped marker, then the
    // unmeasured count 1 with p on its own line.
    return QStringLiteral("\n共%1个文件，扫描完毕。%2%3\n\n")
        .arg(files)
        .arg(stopped ? QStringLiteral("（已停止）") : QString())
        .arg(unmeasured.isEmpty()
                 ? QString()
                 : QStringLiteral("\n另有%1个文件无法读取尺寸。").arg(unmeasured.size()) + listed);
}

QStringList Paths(const QList<UnmeasuredFile> &files)
{
    QStringList paths;
    for (const UnmeasuredFile &file : files)
        paths << file.path;
    return paths;
}

QString Image(const QString &path)
{
    // Every image written here comes from one JPEG fixture, so all of them have the same size and
    // can merge.
    return MakeJpeg(path, test::JpegFixture());
}

// Folder texts in the data tables name the test's tree as "<base>".
QString Expand(QString text, const QString &base)
{
    // Returns a copy with every "<base>" replaced; a text without it comes back unchanged.
    return text.replace(QStringLiteral("<base>"), base);
}

QStringList Expand(QStringList texts, const QString &base)
{
    for (QString &text : texts)
        text = Expand(text, base);
    return texts;
}

// Makes relative folder texts resolve inside the test's tree.
class CurrentFolder
{
public:
    // The previous working folder is always saved and restored. Passing an empty text therefore
    // only guards a change of folder made elsewhere.
    explicit CurrentFolder(const QString &folder) : previous_(QDir::currentPath())
    {
        if (!folder.isEmpty())
            QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

// The scan's questions and messages: the repeat question is answered from
// a queue (No when it runs dry) and every message is kept.
class RigPrompter : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &) override
    {
        ++questions;
        // An empty queue answers No, so every repeat question is declined unless a test queues
        // answers.
        return !answers.isEmpty() && answers.dequeue();
    }
    Answer askYesNoCancel(const QString &, const QString &) override
    {
        ++questions;
        return Answer::Cancel;
    }
    void inform(const QString &, const QString &text) override { informed << text; }
    void showError(const QString &, const QString &text) override { informed << text; }
    // The choosers return an empty text or -1, meaning nothing was chosen.
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &, const QString &, bool) override
    {
        return {};
    }
    QString chooseOpenFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    int chooseRow(const QString &, const QStringList &, const QList<QStringList> &, const QString &) override
    {
        return -1;
    }

    QQueue<bool> answers;
    int questions = 0;
    QStringList informed;
};

// The scan page's wiring without its window: a result table on a settings
// record, the engine connected to that table, and a record of everything
// the operator would have seen.
class ScanRig
{
public:
    // Members are built in declaration order, so settings is copied from initial before table is
    // built from it.
    explicit ScanRig(const Settings &initial = Settings()) : settings(initial), table(settings)
    {
        scan = std::make_unique<FolderScan>(prompter);
        ConnectScanToTable(*scan, table, settings);
        // Each connection uses the scan as its context object, so it is dropped when the scan is
        // destroyed.
        QObject::connect(scan.get(), &FolderScan::imagesMeasured, scan.get(), [this] {
            // afterBatch runs inside the batch signal, before the loop is woken, so a hook can
            // cancel the scan or change the price box mid-scan.
            ++batches;
            if (afterBatch)
                afterBatch();
            wake();
        });
        QObject::connect(scan.get(), &FolderScan::batchFinished, scan.get(), [this] { ++finishBatches; });
        QObject::connect(scan.get(), &FolderScan::logChanged, scan.get(), [this](const QString &text) {
            log = text;
            logs << text;
        });
        QObject::connect(scan.get(), &FolderScan::statusChanged, scan.get(),
                         [this](const QString &status) { statuses << status; });
        QObject::connect(scan.get(), &FolderScan::finished, scan.get(), [this](int rows, bool stopped) {
            // Keeps the row count and stopped flag of each finished scan.
            finished << std::pair{rows, stopped};
            wake();
        });
    }

    // Starts a scan from the current log, as the start button does.
    bool start(const QString &folder, bool recursive, const QString &price = QStringLiteral("50.00"))
    {
        // Only the per-scan records are cleared. log keeps what earlier scans wrote and is handed
        // to startScan, which decides from it whether to ask the repeat question.
        logs.clear();
        statuses.clear();
        finished.clear();
        return scan->startScan(folder, recursive, price, log);
    }

    // Runs the event loop until `done` holds; false if it never does. A
    // real event loop, so every batch is taken the moment it is handed over.
    bool waitUntil(const std::function<bool()> &done)
    {
        // Each wake() quits the loop so that done is tested again. The single-shot 60-second guard
        // quits it once and ends the while, so a scan that never finishes fails the wait instead
        // of hanging.
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(60000);
        // Set only while waiting, so a wake() outside a wait does nothing.
        waiting_ = &loop;
        while (!done() && guard.isActive())
            loop.exec();
        waiting_ = nullptr;
        return done();
    }

    // Waits for the running scan to end.
    bool waitFinished()
    {
        return waitUntil([this] { return !finished.isEmpty(); });
    }

    // A whole scan; true when it ran to its end.
    bool run(const QString &folder, bool recursive, const QString &price = QStringLiteral("50.00"))
    {
        // False both when the scan did not start and when it did not finish within the guard time.
        return start(folder, recursive, price) && waitFinished();
    }

    QStringList column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < table.rowCount(); ++row)
            cells << table.cell(row, column);
        return cells;
    }

    RigPrompter prompter;
    // References into prompter, which is declared first and so is already built when they bind.
    QQueue<bool> &answers = prompter.answers; // answers to the repeat question
    int &questions = prompter.questions;
    QStringList &informed = prompter.informed;
    Settings settings;
    ResultTable table;
    int batches = 0;
    int finishBatches = 0;
    std::function<void()> afterBatch;
    QString log; // the log box
    QStringList logs;
    QStringList statuses;
    QList<std::pair<int, bool>> finished;
    // Declared last, so it is destroyed before the table and the prompter it was built with.
    std::unique_ptr<FolderScan> scan;

private:
    void wake()
    {
        if (waiting_)
            waiting_->quit();
    }

    QEventLoop *waiting_ = nullptr;
};

} // namespace

class FolderScanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void folderNames_data();
    void folderNames();
    void logAndStatus_data();
    void logAndStatus();
    void unmeasuredImagesAreCounted_data();
    void unmeasuredImagesAreCounted();
    void unmeasuredImagesInWalkOrder();
    void documentsBecomeRowsBySize();
    void namesThatAreNotUtf8();
    void savedListReachesFilesWithGbkNames();
    void relativeFolderInsideGbkFolder();
    void repeatQuestionAnswer_data();
    void repeatQuestionAnswer();
    void whenTheQuestionIsAsked_data();
    void whenTheQuestionIsAsked();
    void emptyFolderTextScansNothing();
    void depthFirstInDisplayOrder();
    void linksAndSpecialFiles();
    void priceTextOfTheStart_data();
    void priceTextOfTheStart();
    void cancelKeepsTheRowsSoFar();
    void destroyedWhileScanning_data();
    void destroyedWhileScanning();

private:
    QString largeTree();

    QTemporaryDir tree_;
    int largeTreeFiles_ = 0;
};

void FolderScanTest::initTestCase()
{
    QVERIFY(tree_.isValid());
    const QString base = tree_.path();
    // order1 holds a.jpg, order1/big holds b.png.
    Image(base + "/photos/order1/a.jpg");
    // A 40 × 30 PNG in a sub-folder gives the recursive cases a second file of another type.
    test::PngFixture png;
    png.width = 40;
    png.height = 30;
    test::MakePng(base + "/photos/order1/big/b.png", png);
    // A relative scan of "x/x" has the prefix "x/", which comes back inside
    // the path of its sub-folder x/x/x.
    Image(base + "/x/x/a.jpg");
    Image(base + "/x/x/x/b.jpg");
    // A link to a folder, which a relative folder text may pass through.
    QVERIFY(QFile::link(base + "/photos", base + "/shortcut"));
    // A text file, and a file named as an image that holds no image, for the reporting of
    // unmeasured files.
    WriteBytes(base + "/plain/notes.txt", "50元/㎡\r\n");
    WriteBytes(base + "/plain/broken.jpg", "not an image");
}

void FolderScanTest::folderNames_data()
{
    // Folder names are cut from the folder text as typed, while folder paths are absolute.
    // "<base>" is the tree's path and "<real>" its canonical form.
    QTest::addColumn<QString>("currentFolder");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QStringList>("folderNames");
    QTest::addColumn<QStringList>("folderPaths");

    QTest::newRow("with sub-folders") << ""
                                      << "<base>/photos/order1" << true << QStringList{"a.jpg", "b.png"}
                                      << QStringList{"order1", "order1/big"}
                                      << QStringList{"<base>/photos/order1", "<base>/photos/order1/big"};
    QTest::newRow("without sub-folders") << ""
                                         << "<base>/photos/order1" << false << QStringList{"a.jpg"}
                                         << QStringList{"order1"} << QStringList{"<base>/photos/order1"};
    // The whole text is the prefix, so the folder's own files get an empty
    // folder name, as they do in a scan of "/".
    QTest::newRow("text ends with /")
        << ""
        << "<base>/photos/order1/" << true << QStringList{"a.jpg", "b.png"} << QStringList{"", "big"}
        << QStringList{"<base>/photos/order1/", "<base>/photos/order1/big"};
    // A relative folder's rows carry it made absolute ("<real>" is the tree
    // as the system names the working folder); its folder names stay cut
    // from the text as typed.
    QTest::newRow("relative, no /") << "<base>/photos"
                                    << "order1" << true << QStringList{"a.jpg", "b.png"}
                                    << QStringList{"order1", "order1/big"}
                                    << QStringList{"<real>/photos/order1", "<real>/photos/order1/big"};
    QTest::newRow("relative with /") << "<base>"
                                     << "photos/order1" << true << QStringList{"a.jpg", "b.png"}
                                     << QStringList{"order1", "order1/big"}
                                     << QStringList{"<real>/photos/order1", "<real>/photos/order1/big"};
    QTest::newRow("prefix recurs below")
        << "<base>"
        << "x/x" << true << QStringList{"a.jpg", "b.jpg"} << QStringList{"x", "x/x"}
        << QStringList{"<real>/x/x", "<real>/x/x/x"};
    QTest::newRow("relative, ./") << "<base>/photos"
                                  << "./order1" << true << QStringList{"a.jpg", "b.png"}
                                  << QStringList{"order1", "order1/big"}
                                  << QStringList{"<real>/photos/order1", "<real>/photos/order1/big"};
    QTest::newRow("relative, ../") << "<base>/x"
                                   << "../photos/order1" << true << QStringList{"a.jpg", "b.png"}
                                   << QStringList{"order1", "order1/big"}
                                   << QStringList{"<real>/photos/order1", "<real>/photos/order1/big"};
    QTest::newRow("relative, ends with /")
        << "<base>/photos"
        << "order1/" << true << QStringList{"a.jpg", "b.png"} << QStringList{"", "big"}
        << QStringList{"<real>/photos/order1", "<real>/photos/order1/big"};
    // A scan of "." keeps "." as the name, so the sub-folder shows as "./big".
    QTest::newRow("the working folder")
        << "<base>/photos/order1"
        << "." << true << QStringList{"a.jpg", "b.png"} << QStringList{".", "./big"}
        << QStringList{"<real>/photos/order1", "<real>/photos/order1/big"};
    // The link stays in the expected path: only the working folder is in canonical form, not the
    // part typed after it.
    QTest::newRow("relative through a link")
        << "<base>"
        << "shortcut/order1" << true << QStringList{"a.jpg", "b.png"} << QStringList{"order1", "order1/big"}
        << QStringList{"<real>/shortcut/order1", "<real>/shortcut/order1/big"};
}

void FolderScanTest::folderNames()
{
    QFETCH(QString, currentFolder);
    QFETCH(QString, folder);
    QFETCH(bool, recursive);
    QFETCH(QStringList, fileNames);
    QFETCH(QStringList, folderNames);
    QFETCH(QStringList, folderPaths);
    const QString base = tree_.path();
    // An empty currentFolder leaves the working folder as it is.
    CurrentFolder cwd(Expand(currentFolder, base));

    ScanRig rig;
    QVERIFY(rig.run(Expand(folder, base), recursive));
    QCOMPARE(rig.column(ColumnFileName), fileNames);
    QCOMPARE(rig.column(ColumnFolderName), folderNames);
    // canonicalPath resolves links in the temporary folder's own path, giving the form in which
    // the system reports the working folder.
    const QString real = QDir(base).canonicalPath();
    QCOMPARE(rig.column(ColumnFolderPath), Expand(folderPaths, base).replaceInStrings("<real>", real));
    // The rig starts with an empty log, so the log holds only this scan's two parts.
    QCOMPARE(rig.log, OpeningLine(Expand(folder, base)) + ClosingLine(int(fileNames.size())));
}

void FolderScanTest::logAndStatus_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("files");
    QTest::addColumn<QStringList>("unmeasured");

    QTest::newRow("two images") << "<base>/photos/order1" << 2 << QStringList();
    // notes.txt and broken.jpg: only the one named as an image is reported.
    QTest::newRow("no images") << "<base>/plain" << 0 << QStringList{"<base>/plain/broken.jpg"};
    // A missing folder still opens and closes the log, with a count of 0.
    QTest::newRow("missing folder") << "<base>/missing" << 0 << QStringList();
}

void FolderScanTest::logAndStatus()
{
    QFETCH(QString, folder);
    QFETCH(int, files);
    QFETCH(QStringList, unmeasured);
    folder = Expand(folder, tree_.path());
    unmeasured.replaceInStrings(QStringLiteral("<base>"), tree_.path());

    ScanRig rig;
    // An earlier scan's log of another folder must stay in front and must not trigger the repeat
    // question.
    const QString earlier = OpeningLine(QStringLiteral("/elsewhere")) + ClosingLine(3);
    rig.log = earlier;
    QVERIFY(rig.run(folder, true));
    // The log is emitted twice, after the opening line and after the closing line, each time as
    // the full text.
    QCOMPARE(rig.logs, (QStringList{earlier + OpeningLine(folder),
                                    earlier + OpeningLine(folder) + ClosingLine(files, false, unmeasured)}));
    QCOMPARE(rig.statuses, (QStringList{kScanning, kReady}));
    QCOMPARE(rig.finished, (QList<std::pair<int, bool>>{{files, false}}));
    QCOMPARE(rig.table.rowCount(), files);
    // The post-batch step runs once per scan, even when nothing was found.
    QCOMPARE(rig.finishBatches, 1);
    QCOMPARE(rig.table.totals().files, QString::number(files));
    QCOMPARE(rig.questions, 0);
    QVERIFY(!rig.scan->isRunning());
}

void FolderScanTest::unmeasuredImagesAreCounted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("files"); // rows, the good.jpg beside it included

    const QByteArray junk("\x00\x01 no header anyone knows \xFF\xFE");
    const QByteArray jpeg = test::JpegBytes(test::JpegFixture());
    // Files with an image extension are reported when they give no size. Other names are not, and
    // a real JPEG under a foreign name is measured as a second row.
    QTest::newRow("damaged jpg") << "broken.jpg" << jpeg.left(40) << true << 1;
    QTest::newRow("empty png") << "empty.png" << QByteArray() << true << 1;
    QTest::newRow("heic with junk") << "phone.heic" << junk << true << 1;
    // Extensions match regardless of letter case.
    QTest::newRow("upper-case extension") << "SCAN.TIF" << junk << true << 1;
    QTest::newRow("photoshop") << "poster.psd" << junk << true << 1;
    QTest::newRow("text") << "readme.txt" << QByteArray("50元/㎡\r\n") << false << 1;
    QTest::newRow("Windows thumbnail cache") << "Thumbs.db" << junk << false << 1;
    QTest::newRow("xmp sidecar") << "good.jpg.xmp" << QByteArray("<x:xmpmeta/>") << false << 1;
    QTest::newRow("no extension") << "IMG_0001" << junk << false << 1;
    // Only the last extension counts, and ".bak" is not an image type.
    QTest::newRow("image extension inside another") << "a.jpg.bak" << junk << false << 1;
    QTest::newRow("image under another name is measured") << "picture.dat" << jpeg << false << 2;
}

void FolderScanTest::unmeasuredImagesAreCounted()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, reported);
    QFETCH(int, files);
    QTemporaryDir dir;
    Image(dir.filePath("good.jpg"));
    WriteBytes(dir.filePath(name), contents);

    ScanRig rig;
    QVERIFY(rig.run(dir.path(), false));
    const QStringList unmeasured = reported ? QStringList{dir.filePath(name)} : QStringList();
    QCOMPARE(rig.log, OpeningLine(dir.path()) + ClosingLine(files, false, unmeasured));
    // unmeasuredFiles() holds the same paths the log lists.
    QCOMPARE(Paths(rig.scan->unmeasuredFiles()), unmeasured);
    // The totals count what was measured, and nothing else.
    QCOMPARE(rig.table.rowCount(), files);
    QCOMPARE(rig.table.totals().files, QString::number(files));
}

// A scan measures designers' files by their pages: an A3 cover and eight A4
// pages are two rows; a damaged one and one locked by a password are listed
// in the log with their reasons.
void FolderScanTest::documentsBecomeRowsBySize()
{
    QTemporaryDir dir;
    // Page boxes are in points of 1/72 inch. 595.276 × 841.89 is 21.00 × 29.70 cm, and 841.89 ×
    // 1190.55 is 29.70 × 42.00 cm.
    const QByteArray a4("/MediaBox [0 0 595.276 841.89]");
    const QByteArray a3("/MediaBox [0 0 841.89 1190.55]");
    QList<QByteArray> pages(9, a4);
    pages[0] = a3;
    WriteBytes(dir.filePath("a_brochure.pdf"), test::PdfWithPages(pages));
    WriteBytes(dir.filePath("b_broken.pdf"), "%PDF-1.4\nnothing else");
    Image(dir.filePath("c_photo.jpg"));

    ScanRig rig;
    QVERIFY(rig.run(dir.path(), false));
    QCOMPARE(rig.table.rowCount(), 3);
    const auto shown = [&](int row) {
        return QStringList{rig.table.cell(row, ColumnFileName),  rig.table.cell(row, ColumnWidth),
                           rig.table.cell(row, ColumnHeight),    rig.table.cell(row, ColumnQuantity),
                           rig.table.cell(row, ColumnPixelSize), rig.table.cell(row, ColumnResolution)};
    };
    // Pages of equal size fold into one row with the page count as its quantity; documents have no
    // pixel size or resolution.
    QCOMPARE(shown(0), (QStringList{"a_brochure.pdf", "29.70", "42.00", "1", "", ""}));
    QCOMPARE(shown(1), (QStringList{"a_brochure.pdf", "21.00", "29.70", "8", "", ""}));
    QCOMPARE(rig.table.cell(2, ColumnFileName), QStringLiteral("c_photo.jpg"));
    // Totals count pieces: 1 + 8 pages, plus 1 photo.
    QCOMPARE(rig.table.totals().files, QStringLiteral("10"));
    const QString broken = dir.filePath("b_broken.pdf");
    QCOMPARE(rig.scan->unmeasuredFiles(), (QList<UnmeasuredFile>{{broken, DocumentFailure::Damaged}}));
    // The closing count is 2, the brochure and the photo, though they fill three rows. The damaged
    // file's line carries its reason after the path.
    QCOMPARE(rig.log, OpeningLine(dir.path()) + ClosingLine(2, false, {broken + "（文件已损坏）"}));
}

void FolderScanTest::unmeasuredImagesInWalkOrder()
{
    QTemporaryDir dir;
    const QString base = dir.filePath("order");
    Image(base + "/a.jpg");
    WriteBytes(base + "/b.png", "damaged");
    WriteBytes(base + "/sub/c.webp", "");
    WriteBytes(base + "/sub/notes.txt", "");
    WriteBytes(base + "/z.gif", "GIF89a");

    ScanRig rig;
    QVERIFY(rig.run(base, true));
    // Paths follow the walk: b.png, then the sub-folder's c.webp, then z.gif. notes.txt is not an
    // image type and is not listed.
    const QStringList expected{base + "/b.png", base + "/sub/c.webp", base + "/z.gif"};
    QCOMPARE(Paths(rig.scan->unmeasuredFiles()), expected);
    QCOMPARE(rig.log, OpeningLine(base) + ClosingLine(1, false, expected));

    // Without sub-folders the sub-folder's file is not met at all; the next
    // scan reports only what it met itself.
    rig.log.clear();
    // The same scan object is reused, so unmeasuredFiles() must start empty again for this scan.
    QVERIFY(rig.run(base, false));
    const QStringList met{base + "/b.png", base + "/z.gif"};
    QCOMPARE(Paths(rig.scan->unmeasuredFiles()), met);
    QCOMPARE(rig.log, OpeningLine(base) + ClosingLine(1, false, met));
}

namespace {

// Rows keyed by the path they name, with the cells measuring gives them.
QMap<QString, QStringList> MeasuredCellsByPath(const ResultTable &table)
{
    QMap<QString, QStringList> cells;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList measured;
        for (const int column : {ColumnWidth, ColumnHeight, ColumnPixelSize, ColumnResolution,
                                 ColumnColorDepth, ColumnArea, ColumnAmount})
            measured << table.cell(row, column);
        // Rows with the same path overwrite each other, so the map's size counts distinct paths.
        cells.insert(ImageFilePath(table.row(row)), measured);
    }
    return cells;
}

} // namespace

void FolderScanTest::namesThatAreNotUtf8()
{
    const test::GbkTree tree;
    QVERIFY(tree.made);

    ScanRig rig;
    QVERIFY(rig.run(tree.root, true));
    const QMap<QString, QStringList> rows = MeasuredCellsByPath(rig.table);
    // Six rows, each with a different path.
    QCOMPARE(rows.size(), 6);
    // Each picture shows under its own name and measures as its UTF-8 copy,
    // even the one whose name no encoding reads.
    for (const QString &path : {tree.gbkFile(), tree.unreadableFile(), tree.fileInGbkFolder()}) {
        QVERIFY2(rows.contains(path), qPrintable(path));
        // Each non-UTF-8 name must give the same measured cells as its UTF-8 copy.
        QCOMPARE(rows.value(path), rows.value(tree.utf8Copy(path)));
    }
    const QString rootName = QFileInfo(tree.root).fileName();
    QVERIFY(rig.column(ColumnFolderName).contains(rootName + QStringLiteral("/订单")));
    QVERIFY(rig.scan->unmeasuredFiles().isEmpty());
}

void FolderScanTest::savedListReachesFilesWithGbkNames()
{
    const test::GbkTree tree;
    QVERIFY(tree.made);
    ScanRig rig;
    QVERIFY(rig.run(tree.root, true));

    const QString list = tree.dir.filePath("order.vlf");
    // The save must return a false value; the list is then read back from disk.
    QVERIFY(
        !SaveListFile(list, rig.table, DefaultColumnWidths(), QStringLiteral("50.00"), rig.table.totals()));
    ListFileReading reading = ReadListFile(list);
    QVERIFY(reading.list);
    ResultTable imported(rig.settings);
    ShowListFile(imported, std::move(*reading.list));
    QCOMPARE(imported.rowCount(), 6);
    // The cells are text; the paths they form still reach every file.
    for (int row = 0; row < imported.rowCount(); ++row) {
        const QString path = ImageFilePath(imported.row(row));
        ImageProperties properties;
        QVERIFY2(ReadImageProperties(path, properties), qPrintable(path));
        // The pixel size cell is "width×height". Reading the file again through the imported path
        // must give the same text.
        QCOMPARE(QStringLiteral("%1×%2").arg(properties.pixelWidth).arg(properties.pixelHeight),
                 imported.cell(row, ColumnPixelSize));
    }
}

// The working folder's own name may be GBK: the path a relative folder is
// made into reads as the names on disk do, and reaches the file.
void FolderScanTest::relativeFolderInsideGbkFolder()
{
    const test::GbkTree tree;
    QVERIFY(tree.made);
    // Given no folder, this only restores the working folder after the raw chdir below.
    const CurrentFolder restore{QString()};
    // chdir gets the name as the bytes EncodeFileName produces.
    QCOMPARE(::chdir(EncodeFileName(tree.gbkFolder()).constData()), 0);

    ScanRig rig;
    QVERIFY(rig.run(QStringLiteral("."), false));
    // The relative text "." stays as the folder name, while the path is made absolute with the
    // folder's name as read from disk.
    QCOMPARE(rig.column(ColumnFolderName), QStringList{QStringLiteral(".")});
    QCOMPARE(rig.column(ColumnFolderPath),
             QStringList{QDir(tree.root).canonicalPath() + QStringLiteral("/订单")});
    ImageProperties properties;
    QVERIFY(ReadImageProperties(ImageFilePath(rig.table.row(0)), properties));
    QCOMPARE(properties.pixelWidth, 2000.0);
}

void FolderScanTest::repeatQuestionAnswer_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("quantity");

    // The second scan runs with merging on, so the post-scan step shows
    // itself by folding the rows.
    QTest::newRow("Yes scans again") << true << "4";
    QTest::newRow("No still merges") << false << "2";
}

void FolderScanTest::repeatQuestionAnswer()
{
    QFETCH(bool, yes);
    QFETCH(QString, quantity);
    QTemporaryDir dir;
    Image(dir.filePath("a.jpg"));
    Image(dir.filePath("b.jpg"));
    const QString folder = dir.path();

    ScanRig rig;
    QVERIFY(rig.run(folder, false));
    QCOMPARE(rig.table.rowCount(), 2);
    const QString firstLog = rig.log;

    rig.settings.mergeSameSize = true;
    rig.answers.enqueue(yes);
    // start returns false when the question is answered No, and then no scan runs.
    QCOMPARE(rig.start(folder, false), yes);
    if (yes)
        QVERIFY(rig.waitFinished());
    QCOMPARE(rig.questions, 1);
    // Two post-batch steps: the first scan's, and the one that still runs after a No.
    QCOMPARE(rig.finishBatches, 2);
    QCOMPARE(rig.column(ColumnQuantity), QStringList{quantity});
    QCOMPARE(rig.table.totals().files, quantity);
    QCOMPARE(rig.log, yes ? firstLog + OpeningLine(folder) + ClosingLine(2) : firstLog);
    QCOMPARE(rig.statuses, yes ? (QStringList{kScanning, kReady}) : QStringList());
}

void FolderScanTest::whenTheQuestionIsAsked_data()
{
    QTest::addColumn<QString>("earlierFolder");
    QTest::addColumn<bool>("clearLog");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("asked");

    // The question is asked when the folder text occurs in the log, even inside a longer earlier
    // path. The comparison is case-sensitive.
    QTest::newRow("same folder") << "<base>/photos/order1" << false << "<base>/photos/order1" << true;
    QTest::newRow("inside an earlier folder's text")
        << "<base>/photos/order12" << false << "<base>/photos/order1" << true;
    QTest::newRow("longer than the earlier text")
        << "<base>/photos/order1" << false << "<base>/photos/order1/big" << false;
    QTest::newRow("case differs") << "<base>/photos/ORDER1" << false << "<base>/photos/order1" << false;
    QTest::newRow("log cleared") << "<base>/photos/order1" << true << "<base>/photos/order1" << false;
}

void FolderScanTest::whenTheQuestionIsAsked()
{
    QFETCH(QString, earlierFolder);
    QFETCH(bool, clearLog);
    QFETCH(QString, folder);
    QFETCH(bool, asked);
    earlierFolder = Expand(earlierFolder, tree_.path());
    folder = Expand(folder, tree_.path());

    ScanRig rig;
    QVERIFY(rig.run(earlierFolder, false));
    if (clearLog)
        rig.log.clear();
    const QString logBefore = rig.log;
    const int rowsBefore = rig.table.rowCount();

    // The operator answers No whenever asked.
    const bool started = rig.start(folder, false);
    QCOMPARE(rig.questions, asked ? 1 : 0);
    QCOMPARE(started, !asked);
    if (started) {
        QVERIFY(rig.waitFinished());
        // The closing line counts only the rows this scan added.
        QCOMPARE(rig.log, logBefore + OpeningLine(folder) + ClosingLine(rig.table.rowCount() - rowsBefore));
    } else {
        QCOMPARE(rig.log, logBefore);
        QCOMPARE(rig.table.rowCount(), rowsBefore);
    }
}

void FolderScanTest::emptyFolderTextScansNothing()
{
    const QString base = tree_.path();
    CurrentFolder cwd(base + "/photos/order1");
    ScanRig rig;
    rig.log = OpeningLine(base + "/photos/order1") + ClosingLine(1);
    const QString logBefore = rig.log;
    // A Yes is queued, so a scan would start if the empty text reached the question.
    rig.answers.enqueue(true);

    // An empty text is refused before any question, log or status, even though the working folder
    // holds an image.
    QVERIFY(!rig.start(QString(), true));
    QCOMPARE(rig.questions, 0);
    QCOMPARE(rig.informed, QStringList{QStringLiteral("请先输入或选择要扫描的文件夹。")});
    QVERIFY(rig.logs.isEmpty());
    QVERIFY(rig.statuses.isEmpty());
    QCOMPARE(rig.log, logBefore);
    QVERIFY(!rig.scan->isRunning());
    // Lets any queued batch arrive before the row count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(rig.table.rowCount(), 0);
    QCOMPARE(rig.batches, 0);
}

void FolderScanTest::depthFirstInDisplayOrder()
{
    QTemporaryDir dir;
    const QString base = dir.path();
    QStringList expectedFiles;
    QStringList expectedFolders;
    const auto add = [&](const QString &subFolder, const QString &name) {
        Image(base + "/order/" + (subFolder.isEmpty() ? name : subFolder + "/" + name));
    };
    const auto expect = [&](const QString &folderName, const QString &name) {
        expectedFolders << folderName;
        expectedFiles << name;
    };
    // Created out of order; hidden files and folders are scanned as well.
    add("z", "d.jpg");
    add("", "IMG_10.jpg");
    add("", "IMG_2.jpg");
    add("", "IMG_1.jpg");
    add(".thumbs", "e.jpg");
    add("", ".hidden.jpg");
    // Enough images in one sub-folder that its rows are measured in many
    // chunks and handed to the table in more than one slice.
    for (int i = 600; i >= 1; --i)
        add("IMG_5", QStringLiteral("p%1.jpg").arg(i));

    // Files and folders share one name order in which runs of digits compare as numbers, so IMG_2
    // comes before IMG_5 and IMG_5 before IMG_10. Each folder is descended where its name falls.
    expect("order", ".hidden.jpg");
    expect("order/.thumbs", "e.jpg");
    expect("order", "IMG_1.jpg");
    expect("order", "IMG_2.jpg");
    for (int i = 1; i <= 600; ++i)
        expect("order/IMG_5", QStringLiteral("p%1.jpg").arg(i));
    expect("order", "IMG_10.jpg");
    expect("order/z", "d.jpg");

    ScanRig rig;
    QVERIFY(rig.run(base + "/order", true));
    QCOMPARE(rig.column(ColumnFileName), expectedFiles);
    QCOMPARE(rig.column(ColumnFolderName), expectedFolders);
    QStringList numbers;
    for (int i = 1; i <= expectedFiles.size(); ++i)
        numbers << QString::number(i);
    // Numbers run from 1 to 606 without restarting at each batch.
    QCOMPARE(rig.column(ColumnNumber), numbers);
    QVERIFY2(rig.batches > 1, "the rows arrived in one batch; the tree is too small to test the order");
}

void FolderScanTest::linksAndSpecialFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("links");
    Image(folder + "/a.jpg");
    Image(folder + "/sub/b.jpg");
    const auto link = [](const char *target, const QString &path) {
        // Creates a symbolic link holding target exactly as written, resolved relative to the
        // link's own folder.
        return ::symlink(target, QFile::encodeName(path).constData()) == 0;
    };
    // loop points to its own folder and sub/up to its parent. A scan that followed folder links
    // would meet a.jpg and b.jpg again or never end.
    QVERIFY(link(".", folder + "/loop"));
    QVERIFY(link("..", folder + "/sub/up"));
    // Of the entries that are not plain files only a link to a file becomes
    // a row; their names sort between "loop" and "sub".
    QStringList names{"a.jpg"};
    QStringList folders{"links"};
    for (const test::SpecialEntry special : test::SpecialEntries()) {
        const QString name = "special-" + test::SpecialEntryName(special) + ".jpg";
        QVERIFY(test::MakeSpecialEntry(folder + "/" + name, special, "a.jpg", "sub"));
        if (test::LeadsToRegularFile(special)) {
            names.append(name);
            folders.append("links");
        }
    }
    names.append("b.jpg");
    folders.append("links/sub");
    // Watches the FIFO entry. Opening a FIFO for reading blocks until a writer appears, so the
    // scan must pass it by without opening it.
    test::OpenWatch pipeWatch(folder + "/special-pipe.jpg");
    QVERIFY(pipeWatch.isWatching());

    ScanRig rig;
    QVERIFY(rig.run(folder, true));
    QCOMPARE(rig.column(ColumnFileName), names);
    QCOMPARE(rig.column(ColumnFolderName), folders);
    // One finished scan, not stopped, with one row per expected name, so b.jpg appears only once.
    QCOMPARE(rig.finished, (QList<std::pair<int, bool>>{{int(names.size()), false}}));
    // The pipe was never opened, not merely opened without waiting.
    QVERIFY(!pipeWatch.wasOpened());
}

void FolderScanTest::priceTextOfTheStart_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("as typed") << "35.5"
                              << "35.5";
    // 4 + 45 = 49 characters, the length that is kept.
    const QString fortyNine = "12.5" + QString(45, QLatin1Char('0'));
    QTest::newRow("49 characters kept") << fortyNine << fortyNine;
    QTest::newRow("longer text cut") << fortyNine + "99" << fortyNine;
    // The limit counts characters, so 60 copies of a non-ASCII character are cut to 49.
    QTest::newRow("cut counts characters") << QString(60, QChar(u'元')) << QString(49, QChar(u'元'));
}

void FolderScanTest::priceTextOfTheStart()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Many images give the afterBatch hook batches to run in.
    for (int i = 1; i <= 150; ++i)
        Image(dir.filePath(QStringLiteral("p%1.jpg").arg(i)));

    ScanRig rig;
    QString priceBox = typed;
    QVERIFY(rig.start(dir.path(), false, priceBox));
    // The operator changes the price while the scan runs.
    priceBox = QStringLiteral("99.99");
    rig.afterBatch = [&priceBox] { priceBox = QStringLiteral("88.88"); };
    QVERIFY(rig.waitFinished());
    QCOMPARE(rig.table.rowCount(), 150);
    QCOMPARE(rig.column(ColumnUnitPrice), QStringList(150, expected));
}

QString FolderScanTest::largeTree()
{
    const QString root = tree_.filePath("large");
    // tree_ lives for the whole run, so the large tree is written once and reused by later tests.
    if (largeTreeFiles_ == 0) {
        // Enough images in enough folders that the walk is still going
        // when the first rows arrive.
        const QByteArray jpeg = test::JpegBytes(test::JpegFixture());
        for (int folder = 1; folder <= 20; ++folder) {
            for (int file = 1; file <= 100; ++file)
                WriteBytes(QStringLiteral("%1/f%2/p%3.jpg").arg(root).arg(folder).arg(file), jpeg);
        }
        largeTreeFiles_ = 2000;
    }
    return root;
}

void FolderScanTest::cancelKeepsTheRowsSoFar()
{
    const QString folder = largeTree();
    ScanRig rig;
    // Cancels from within the first batch's signal.
    rig.afterBatch = [&rig] {
        if (rig.batches == 1)
            rig.scan->cancel();
    };
    QVERIFY(rig.run(folder, true));

    QCOMPARE(rig.finished.size(), 1);
    const auto [rows, stopped] = rig.finished.first();
    QVERIFY(stopped);
    QCOMPARE(rows, rig.table.rowCount());
    // Some rows but not all, so the walk must still have been going when the cancel came.
    QVERIFY2(rows > 0 && rows < largeTreeFiles_, qPrintable(QString::number(rows)));
    // The rows kept are the first ones of the walk, in order.
    for (int row = 0; row < rows; ++row) {
        // Row r is file p(r % 100 + 1) in folder f(r / 100 + 1). For example, row 150 is p51.jpg
        // in large/f2, with the folders in number order.
        QCOMPARE(rig.table.cell(row, ColumnFolderName), QStringLiteral("large/f%1").arg(row / 100 + 1));
        QCOMPARE(rig.table.cell(row, ColumnFileName), QStringLiteral("p%1.jpg").arg(row % 100 + 1));
    }
    QCOMPARE(rig.log, OpeningLine(folder) + ClosingLine(rows, true));
    QCOMPARE(rig.statuses, (QStringList{kScanning, kReady}));
    // The post-batch step still runs once after a cancel.
    QCOMPARE(rig.finishBatches, 1);
    QCOMPARE(rig.table.totals().files, QString::number(rows));
    QVERIFY(!rig.scan->isRunning());

    // The next scan is not stopped by the last one's cancel.
    rig.afterBatch = nullptr;
    rig.log.clear();
    QVERIFY(rig.run(folder, true));
    QCOMPARE(rig.finished, (QList<std::pair<int, bool>>{{largeTreeFiles_, false}}));
    // The whole tree is added after the rows kept from the cancelled scan.
    QCOMPARE(rig.table.rowCount(), rows + largeTreeFiles_);
    QCOMPARE(rig.log, OpeningLine(folder) + ClosingLine(largeTreeFiles_));
}

void FolderScanTest::destroyedWhileScanning_data()
{
    QTest::addColumn<bool>("afterFirstRows");
    QTest::newRow("at once") << false;
    QTest::newRow("after the first rows") << true;
}

void FolderScanTest::destroyedWhileScanning()
{
    QFETCH(bool, afterFirstRows);
    const QString folder = largeTree();
    ScanRig rig;
    QVERIFY(rig.start(folder, true));
    // The scan is destroyed either at once or after its first batch has reached the table.
    if (afterFirstRows)
        QVERIFY(rig.waitUntil([&rig] { return rig.batches > 0; }));
    // Destroys the scan mid-walk; the rig's connections go with it.
    rig.scan.reset();

    // Nothing the destroyed scan had queued reaches the table afterwards.
    const int batches = rig.batches;
    const int finishBatches = rig.finishBatches;
    const int rows = rig.table.rowCount();
    // Delivers posted events and then processes the rest, so anything the scan had queued would
    // arrive now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(rig.batches, batches);
    QCOMPARE(rig.finishBatches, finishBatches);
    QCOMPARE(rig.table.rowCount(), rows);
    QVERIFY(rows <= largeTreeFiles_);
}

QTEST_GUILESS_MAIN(FolderScanTest)
#include "tst_folder_scan.moc"
