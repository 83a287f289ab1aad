/*
 * Tests for the thumbnail page, which lists a folder's picture files, renders a cell for each, and
 * adds the selected pictures as rows of the result table. Most tests build a Page fixture:
 * settings, then the table, then the page, shown on screen. They write photos into a temporary
 * folder, list it, and wait first for namesListed and then for cellsFinished before checking the
 * names, the count text, the cells and the table rows. Other tests interrupt a listing or a
 * rendering part-way, or open the main window to check the tab and the thumbnails switch it
 * remembers. initTestCase must run first so that settings and caches land in temporary folders.
 */
#include "gui/controls/menu_button.h"
#include "gui/controls/tab_host.h"
#include "gui/main_window.h"
#include "gui/result_list_view.h"
#include "gui/shell_folder_tree.h"
#include "gui/thumbnail_model.h"
#include "gui/thumbnail_page.h"
#include "results/result_columns.h"
#include "results/result_table.h"
#include "settings/profile_store.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "thumbnails/thumbnail_cell.h"
#include "thumbnails/thumbnail_listing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace pixtally;

namespace {

// A photo of one colour at 300 pixels per inch.
void MakePhoto(const QString &path, QSize size, const QColor &colour, const char *format = "jpg")
{
    // RGB32 has no alpha, so fill gives an opaque picture whose pixels compare exactly with
    // QColor(colour).
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Pixels per inch to pixels per metre: 300 / 0.0254 = 11811.02, rounded to 11811. With this, a
    // 600-pixel-wide photo measures 2 inches.
    const int dotsPerMetre = qRound(300 / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // Creates the parent folder, so callers can name a file in a folder that does not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(image.save(path, format));
}

// Writes `count` real photos of 1600 x 1200 named IMG_1.jpg, IMG_2.jpg, and so on. It returns the
// names in the order made, which is the order the tests expect rows in.
QStringList MakeFolder(const QString &folder, int count, const QColor &colour)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i + 1);
        MakePhoto(folder + "/" + name, QSize(1600, 1200), colour);
        names.append(name);
    }
    return names;
}

// `count` empty files named as photos: enough names for several batches of a
// listing, quick to make and to give up on as cells.
QStringList MakeNames(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Zero-padded to five digits (i = 0 gives IMG_00001.jpg), so the names sort in the order
        // they are made and the list can be compared as a whole.
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i + 1, 5, 10, QLatin1Char('0'));
        QFile file(folder + "/" + name);
        // A file that cannot be created makes the whole result empty; callers check this through
        // isEmpty or a size check.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        names.append(name);
    }
    return names;
}

// The page on its own, with the table the window would hand it.
struct Page
{
    // The members are built in the order declared: each constructor takes the member above it.
    Settings settings;
    ResultTable table{settings};
    ThumbnailPage page{table, settings};

    Page()
    {
        // Every Page starts with this unit price; a test that checks the price column sets its
        // own.
        page.setUnitPrice(QStringLiteral("50.00"));
        page.resize(900, 600);
        // Shown so that the list view lays its items out and has rows in view, which the
        // selection, click and scrolling tests rely on.
        page.show();
    }
    ThumbnailModel &model() { return *page.thumbnailModel(); }
    // Lists `folder` and waits until every name is in.
    bool list(const QString &folder)
    {
        // The spy exists before the call, so namesListed is caught even if it is emitted before
        // listImageFiles returns.
        QSignalSpy listed(&page, &ThumbnailPage::namesListed);
        page.listImageFiles(folder);
        return listed.wait(20000);
    }
    bool waitForCells()
    {
        QSignalSpy finished(&page, &ThumbnailPage::cellsFinished);
        // Returns at once when nothing is listing or rendering; otherwise it waits up to a minute
        // for cellsFinished. The spy is made before the check so that a finish in between is not
        // lost.
        return (!page.isListing() && !page.loader().isRunning()) || finished.wait(60000);
    }
    void select(const QList<int> &rows)
    {
        QItemSelectionModel *selection = page.thumbnailList()->selectionModel();
        // Cleared first, so the selection is exactly `rows` and nothing is kept from before.
        selection->clear();
        for (const int row : rows)
            selection->select(model().index(row), QItemSelectionModel::Select);
    }
    bool add()
    {
        // The rows come when the measuring has finished, through the event loop.
        QSignalSpy added(&page, &ThumbnailPage::imagesAdded);
        page.addSelectedImages();
        return added.wait(20000);
    }
};

// Chooses an item of a menu button's drop-down, as the operator does.
void Choose(MenuButton *button, const QString &itemText)
{
    // The timer is queued before the click so that it runs from the event loop while the drop-down
    // is open. It then marks the item whose text matches and presses Return. A QVERIFY failure
    // here leaves only the lambda.
    QTimer::singleShot(0, [itemText] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            if (action->text() == itemText)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents(); // the chosen command is posted
}

} // namespace

// Each test slot builds its own page. home_ and photos_ are temporary folders that live for the
// whole run: home_ stands in for HOME and the XDG folders, and photos_ holds the folders the tests
// list. dataHome_ holds a ScopedDataHome from test support for the same run.
class ThumbnailPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void namesThenCells();
    void listingInterrupted_data();
    void listingInterrupted();
    void closedWhileListing();
    void emptyPathListsNothing();
    void iconSizeMenu_data();
    void iconSizeMenu();
    void visibleCellsFirst();
    void sizeSwitchDuringRendering();
    void folderSwitchDuringRendering();
    void treeSelectionListsTheFolder();
    void addsSelectedImagesAsRows();
    void nothingSelectedChangesNothing();
    void rootFolderNameText();
    void selectAllAndDoubleClick();
    void noAddingWhileScanning();
    void thumbnailBoxSwitchesView();
    void windowHostsThePageAndKeepsTheSwitch();
    void rowClickSelectsTheThumbnail();

private:
    QTemporaryDir home_;
    QTemporaryDir photos_;
    std::unique_ptr<test::ScopedDataHome> dataHome_;
};

// Runs before every test. The environment is set before any page or window reads its settings or
// cache paths.
void ThumbnailPageTest::initTestCase()
{
    // Neither the operator's home nor the desktop's thumbnail cache is touched.
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home_.filePath(".cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(".config")));
    dataHome_ = std::make_unique<test::ScopedDataHome>();
}

void ThumbnailPageTest::namesThenCells()
{
    // The folder mixes three picture formats, a text file and a subfolder with a picture's name.
    // Only the three picture files are listed, in name order.
    const QString folder = photos_.filePath("mixed");
    MakePhoto(folder + "/a.JPG", QSize(400, 200), Qt::red);
    MakePhoto(folder + "/b.png", QSize(400, 200), Qt::red, "png");
    test::WriteBytes(folder + "/c.txt", "notes");
    MakePhoto(folder + "/d.tif", QSize(400, 200), Qt::red, "tiff");
    QDir().mkpath(folder + "/e.jpg"); // a folder named like a picture

    Page p;
    QVERIFY(p.list(folder));
    QCOMPARE(p.page.fileNames(), (QStringList{"a.JPG", "b.png", "d.tif"}));
    QCOMPARE(p.model().rowCount(), 3);
    QCOMPARE(p.page.countText(), QStringLiteral("共3个文件"));
    QCOMPARE(p.page.currentFolder(), folder);
    QVERIFY(p.waitForCells());
    QCOMPARE(p.model().cellsMade(), 3);
    // Row 1 is b.png. Its cell is checked for the border, a red picture in the middle and white
    // padding above the 400 x 200 landscape picture.
    const QImage cell = p.model().cell(1).toImage();
    QCOMPARE(cell.size(), kMediumThumbnailCell); // the page opens with 中图标
    QCOMPARE(cell.pixel(0, 0), kThumbnailBorder);
    QCOMPARE(cell.pixelColor(50, 45), QColor(Qt::red));
    QCOMPARE(cell.pixelColor(50, 10), QColor(Qt::white));
    // The view shows the cells as they are.
    QCOMPARE(p.page.thumbnailList()->iconSize(), kMediumThumbnailCell);
    QCOMPARE(qvariant_cast<QPixmap>(p.model().data(p.model().index(1), Qt::DecorationRole)).toImage(), cell);
}

namespace {

// What the operator does while a folder is still being listed.
enum class Interruption { OtherFolder, Refresh };
// When: before the first names reach the page, or as they come (the rest of
// the listing still on its way).
enum class Moment { BeforeNames, AtFirstNames };

} // namespace

// Registers the enums so QTest::addColumn and QFETCH can carry them as row data.
Q_DECLARE_METATYPE(Interruption)
Q_DECLARE_METATYPE(Moment)

void ThumbnailPageTest::listingInterrupted_data()
{
    QTest::addColumn<Interruption>("interruption");
    QTest::addColumn<Moment>("moment");
    QTest::newRow("other folder before the names") << Interruption::OtherFolder << Moment::BeforeNames;
    QTest::newRow("other folder at the first names") << Interruption::OtherFolder << Moment::AtFirstNames;
    QTest::newRow("刷新 before the names") << Interruption::Refresh << Moment::BeforeNames;
    QTest::newRow("刷新 at the first names") << Interruption::Refresh << Moment::AtFirstNames;
}

// The listing under way is dropped: none of its names lands in the one that
// follows, whose names come complete, once each, in order.
void ThumbnailPageTest::listingInterrupted()
{
    QFETCH(Interruption, interruption);
    QFETCH(Moment, moment);
    // Two folders: many names that arrive over several batches, and two real photos that list
    // quickly.
    const QString many = photos_.filePath("interrupted-many");
    const QString few = photos_.filePath("interrupted-few");
    QStringList manyNames = MakeNames(many, 3000);
    QVERIFY(manyNames.size() > 3 * kFirstThumbnailBatch); // the names come in several batches
    const QStringList fewNames = MakeFolder(few, 2, Qt::blue);
    Page p;
    ThumbnailModel &model = p.model();

    bool interrupted = false;
    QStringList namesAfter;
    // Changes the folder, or refreshes the same folder after adding a file. It sets `interrupted`
    // first, so every row inserted afterwards counts as the new listing.
    const auto interrupt = [&] {
        interrupted = true;
        if (interruption == Interruption::OtherFolder) {
            p.page.listImageFiles(few);
            return;
        }
        // A name added since is found by the listing that follows.
        const QString added = QStringLiteral("IMG_99999.jpg");
        test::WriteBytes(many + "/" + added, QByteArray());
        manyNames.append(added);
        p.page.refresh();
    };
    // Before the interruption, the first inserted rows trigger it (AtFirstNames only). After it,
    // every inserted name is recorded, so a stray name from the dropped listing would show up in
    // namesAfter.
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
        if (interrupted) {
            for (int row = first; row <= last; ++row)
                namesAfter.append(model.name(row));
        } else if (moment == Moment::AtFirstNames) {
            QVERIFY(p.page.isListing());
            interrupt();
        }
    });
    QSignalSpy listed(&p.page, &ThumbnailPage::namesListed);
    p.page.listImageFiles(many);
    // BeforeNames interrupts right after the call returns. No event has been processed yet, so the
    // model is still empty.
    if (moment == Moment::BeforeNames) {
        QCOMPARE(model.rowCount(), 0);
        interrupt();
    }
    QVERIFY(listed.wait(20000));
    QVERIFY(interrupted);
    QVERIFY(p.waitForCells());
    // A dropped listing that still finished would make this count 2.
    QCOMPARE(listed.count(), 1); // only the listing that was not dropped finished
    const QStringList expected = interruption == Interruption::OtherFolder ? fewNames : manyNames;
    QCOMPARE(namesAfter, expected);
    QCOMPARE(p.page.fileNames(), expected);
    QCOMPARE(p.page.countText(), QStringLiteral("共%1个文件").arg(expected.size()));
    QCOMPARE(p.model().cellsMade(), expected.size());
    QCOMPARE(p.page.currentFolder(), interruption == Interruption::OtherFolder ? few : many);
}

// Closing the window while a folder is being listed: the page goes at once,
// and whatever its listing had still to deliver finds nobody.
void ThumbnailPageTest::closedWhileListing()
{
    // 3000 empty files, enough that the listing is still running when the page is destroyed.
    const QString many = photos_.filePath("closed-many");
    QVERIFY(!MakeNames(many, 3000).isEmpty());
    auto p = std::make_unique<Page>();
    // QPointer becomes null when the model is deleted. Checking it shows the model went with the
    // page.
    QPointer<ThumbnailModel> model = p->page.thumbnailModel();
    p->page.listImageFiles(many);
    QVERIFY(p->page.isListing());
    p.reset();
    QVERIFY(model.isNull());
    // Delivers any events the dropped listing had queued. The test passes only if none reaches the
    // destroyed page or model.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A page opened after it lists as any other.
    Page next;
    // The same folder, listed by a new page, comes out complete: all 3000 names.
    QVERIFY(next.list(many));
    QCOMPARE(next.model().rowCount(), 3000);
}

void ThumbnailPageTest::emptyPathListsNothing()
{
    Page p;
    // A real folder is listed first, so the empty path must clear its rows rather than leave them.
    // It still emits namesListed, since list waits for that signal.
    QVERIFY(p.list(photos_.path()));
    QVERIFY(p.list(QString()));
    QCOMPARE(p.model().rowCount(), 0);
    QCOMPARE(p.page.countText(), QStringLiteral("共0个文件"));
}

void ThumbnailPageTest::iconSizeMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("大图标") << QStringLiteral("大图标") << kLargeThumbnailCell;
    QTest::newRow("中图标") << QStringLiteral("中图标") << kMediumThumbnailCell;
    QTest::newRow("小图标") << QStringLiteral("小图标") << kSmallThumbnailCell;
}

void ThumbnailPageTest::iconSizeMenu()
{
    QFETCH(QString, item);
    QFETCH(QSize, cell);
    const QString folder = photos_.filePath("sizes");
    MakePhoto(folder + "/a.jpg", QSize(400, 200), Qt::red);
    Page p;
    p.page.listImageFiles(folder);
    QVERIFY(p.waitForCells());
    // The page opens at 中图标; start elsewhere so every item changes something.
    p.page.setCellSize(cell == kSmallThumbnailCell ? kLargeThumbnailCell : kSmallThumbnailCell);
    QVERIFY(p.waitForCells());

    // The button has no caption text. Choose finds its items by text in the drop-down.
    auto *button = p.page.findChild<MenuButton *>(QStringLiteral("iconSizeButton"));
    QVERIFY(button);
    QVERIFY(button->text().isEmpty());
    Choose(button, item);
    // The new size takes effect when the item is chosen; the cells are made again afterwards.
    QCOMPARE(p.page.cellSize(), cell);
    QVERIFY(p.waitForCells());
    QCOMPARE(p.model().cell(0).size(), cell);
    QCOMPARE(p.page.thumbnailList()->iconSize(), cell);
    QCOMPARE(p.page.countText(), QStringLiteral("共1个文件"));
}

void ThumbnailPageTest::visibleCellsFirst()
{
    const QString folder = photos_.filePath("scrolled");
    const QStringList names = MakeFolder(folder, 60, Qt::red);
    Page p;
    // Large cells put the 60 photos well beyond one screen, so scrolling to the bottom changes
    // which cells are in view.
    p.page.setCellSize(kLargeThumbnailCell);
    QList<int> order;
    // Records the index of each cell in the order the loader finishes it.
    connect(&p.page.loader(), &ThumbnailLoader::cellReady, this, [&](int index) { order.append(index); });
    QVERIFY(p.list(folder));
    // Straight to the end of the list, as the operator drags the scroll bar.
    QCoreApplication::processEvents(); // the view lays the names out
    QListView *list = p.page.thumbnailList();
    list->scrollToBottom();
    QVERIFY(list->verticalScrollBar()->value() > 0);
    QVERIFY(p.waitForCells());
    QCOMPARE(order.size(), names.size());
    // The last cells, now in view, came long before the middle ones.
    const qsizetype lastAt = order.indexOf(int(names.size()) - 1);
    // With 60 names, the last index must arrive within the first 20 cells made, well ahead of the
    // rows in the middle.
    QVERIFY2(lastAt < names.size() / 3, qPrintable(QString::number(lastAt)));
}

void ThumbnailPageTest::sizeSwitchDuringRendering()
{
    const QString folder = photos_.filePath("many");
    const QStringList names = MakeFolder(folder, 30, Qt::red);
    Page p;
    QList<QSize> afterSwitch;
    bool switched = false;
    bool wasRendering = false;
    // The first finished cell switches the size, so the switch happens while the loader is still
    // at work (checked through wasRendering). Every later cell has its size recorded.
    connect(&p.page.loader(), &ThumbnailLoader::cellReady, this, [&](int, const QImage &cell) {
        if (switched) {
            afterSwitch.append(cell.size());
            return;
        }
        switched = true;
        wasRendering = p.page.loader().isRunning();
        p.page.setCellSize(kSmallThumbnailCell);
    });
    p.page.listImageFiles(folder);
    QVERIFY(p.waitForCells());
    QVERIFY(wasRendering);
    QCOMPARE(p.page.cellSize(), kSmallThumbnailCell);
    // Every cell made again at 50 x 45, and only those arrived.
    QCOMPARE(afterSwitch.size(), names.size());
    // Any medium cell arriving after the switch would fail here, and the count shows that each of
    // the 30 rows was made once at the new size.
    QVERIFY(std::all_of(afterSwitch.begin(), afterSwitch.end(),
                        [](QSize s) { return s == kSmallThumbnailCell; }));
    QCOMPARE(p.model().cellsMade(), names.size());
    for (int row = 0; row < p.model().rowCount(); ++row)
        QCOMPARE(p.model().cell(row).size(), kSmallThumbnailCell);
}

void ThumbnailPageTest::folderSwitchDuringRendering()
{
    const QString red = photos_.filePath("switch-red");
    const QString blue = photos_.filePath("switch-blue");
    MakeFolder(red, 30, Qt::red);
    const QStringList blueNames = MakeFolder(blue, 6, Qt::blue);
    Page p;
    bool switched = false;
    bool wasRendering = false;
    // The first red cell switches to the blue folder while the 30 red cells are still rendering.
    connect(&p.page.loader(), &ThumbnailLoader::cellReady, this, [&] {
        if (switched)
            return;
        switched = true;
        wasRendering = p.page.loader().isRunning();
        p.page.listImageFiles(blue);
    });
    p.page.listImageFiles(red);
    QVERIFY(p.waitForCells());
    QVERIFY(wasRendering);
    QCOMPARE(p.page.fileNames(), blueNames);
    QCOMPARE(p.page.countText(), QStringLiteral("共6个文件"));
    QCOMPARE(p.model().cellsMade(), blueNames.size());
    // No red cell landed in the blue listing.
    for (int row = 0; row < p.model().rowCount(); ++row) {
        // (50, 45) is inside the drawn picture, as in namesThenCells. A blue centre with little
        // red shows each cell came from the blue folder.
        const QColor centre = p.model().cell(row).toImage().pixelColor(50, 45);
        QVERIFY2(centre.blue() > 200 && centre.red() < 40, qPrintable(centre.name()));
    }
}

void ThumbnailPageTest::treeSelectionListsTheFolder()
{
    // The tree's root is the desktop: without a desktop folder, the home folder.
    MakePhoto(home_.filePath("on-home.jpg"), QSize(400, 200), Qt::red);
    Page p;
    ShellFolderTree *tree = p.page.folderTree();
    QVERIFY(tree);
    QSignalSpy listed(&p.page, &ThumbnailPage::namesListed);
    // Index (0, 0) is the tree's root. currentFolder is set at once, before the listing finishes.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QCOMPARE(p.page.currentFolder(), home_.path());
    QVERIFY(listed.wait(20000));
    QVERIFY(p.page.fileNames().contains(QStringLiteral("on-home.jpg")));
}

void ThumbnailPageTest::addsSelectedImagesAsRows()
{
    const QString folder = photos_.filePath("order7");
    MakePhoto(folder + "/a.jpg", QSize(600, 300), Qt::red);
    // A .jpg that cannot be read: it is listed, selected, and left out of the table.
    test::WriteBytes(folder + "/b.jpg", "damaged beyond reading");
    MakePhoto(folder + "/c.jpg", QSize(300, 300), Qt::red);
    MakePhoto(folder + "/d.jpg", QSize(300, 300), Qt::red);
    Page p;
    QVERIFY(p.list(folder));
    p.page.setUnitPrice(QStringLiteral("88"));
    // Rows 2, 0 and 1 are c, a and b. Only a and c can be read, and they come in list order. d is
    // not selected.
    p.select({2, 0, 1}); // picked out of order: added in list order
    QVERIFY(p.add());
    QCOMPARE(p.table.rowCount(), 2);
    QCOMPARE(p.table.cell(0, ColumnFileName), QStringLiteral("a.jpg"));
    QCOMPARE(p.table.cell(1, ColumnFileName), QStringLiteral("c.jpg"));
    QCOMPARE(p.table.cell(0, ColumnFolderName), QStringLiteral("order7"));
    QCOMPARE(p.table.cell(0, ColumnFolderPath), folder);
    // The price set after listing, not the fixture's 50.00, is the one written to the row.
    QCOMPARE(p.table.cell(0, ColumnUnitPrice), QStringLiteral("88"));
    // 600 pixels at 300 per inch is 2 inches, which is 2 × 2.54 = 5.08.
    QCOMPARE(p.table.cell(0, ColumnWidth), QStringLiteral("5.08"));
    QCOMPARE(p.table.totals().files, QStringLiteral("2"));
}

void ThumbnailPageTest::nothingSelectedChangesNothing()
{
    const QString folder = photos_.filePath("untouched");
    MakePhoto(folder + "/a.jpg", QSize(600, 300), Qt::red);
    Page p;
    QVERIFY(p.list(folder));
    QSignalSpy totals(&p.table, &ResultTable::totalsChanged);
    QSignalSpy added(&p.page, &ThumbnailPage::imagesAdded);
    // The page's own add button with an empty selection: no imagesAdded within half a second, no
    // row and no change to the totals.
    QTest::mouseClick(p.page.findChild<QAbstractButton *>(QStringLiteral("addSelectedButton")),
                      Qt::LeftButton);
    QVERIFY(!added.wait(500));
    QCOMPARE(p.table.rowCount(), 0);
    QCOMPARE(totals.count(), 0);
}

void ThumbnailPageTest::rootFolderNameText()
{
    // A folder ending in "/", as the file system root does, has no last
    // component: the folder-name cell is empty.
    const QString folder = photos_.filePath("rootlike") + "/";
    MakePhoto(folder + "a.jpg", QSize(600, 300), Qt::red);
    Page p;
    QVERIFY(p.list(folder));
    p.select({0});
    QVERIFY(p.add());
    QCOMPARE(p.table.cell(0, ColumnFolderName), QString());
    // The path is kept as given, trailing "/" included.
    QCOMPARE(p.table.cell(0, ColumnFolderPath), folder);
}

void ThumbnailPageTest::selectAllAndDoubleClick()
{
    const QString folder = photos_.filePath("all");
    MakeFolder(folder, 3, Qt::red);
    Page p;
    p.page.listImageFiles(folder);
    QVERIFY(p.waitForCells());
    QTest::mouseClick(p.page.findChild<QAbstractButton *>(QStringLiteral("selectAllButton")), Qt::LeftButton);
    // Selecting all also gives the list focus.
    QCOMPARE(p.page.thumbnailList()->selectionModel()->selectedIndexes().size(), 3);
    QVERIFY(p.page.thumbnailList()->hasFocus());

    QSignalSpy added(&p.page, &ThumbnailPage::imagesAdded);
    QListView *list = p.page.thumbnailList();
    const QPoint item = list->visualRect(p.model().index(1)).center();
    // The first click of the two selects the item; the second arrives as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QVERIFY(added.wait(20000));
    QCOMPARE(p.table.rowCount(), 1);
    QCOMPARE(p.table.cell(0, ColumnFileName), QStringLiteral("IMG_2.jpg"));
}

void ThumbnailPageTest::noAddingWhileScanning()
{
    const QString folder = photos_.filePath("scanning");
    MakePhoto(folder + "/a.jpg", QSize(600, 300), Qt::red);
    Page p;
    QVERIFY(p.list(folder));
    p.select({0});
    // While adding is disabled, even a direct call to addSelectedImages adds nothing. Enabling it
    // again lets the same selection through.
    p.page.setAddingEnabled(false);
    QSignalSpy added(&p.page, &ThumbnailPage::imagesAdded);
    p.page.addSelectedImages();
    QVERIFY(!added.wait(500));
    QCOMPARE(p.table.rowCount(), 0);
    p.page.setAddingEnabled(true);
    QVERIFY(p.add());
    QCOMPARE(p.table.rowCount(), 1);
}

void ThumbnailPageTest::thumbnailBoxSwitchesView()
{
    const QString folder = photos_.filePath("view");
    MakeFolder(folder, 2, Qt::red);
    Page p;
    QListView *list = p.page.thumbnailList();
    p.page.listImageFiles(folder);
    QVERIFY(p.waitForCells());
    auto *box = p.page.findChild<QCheckBox *>(QStringLiteral("thumbnailsBox"));
    QSignalSpy toggled(&p.page, &ThumbnailPage::showThumbnailsToggled);
    // Unchecking emits showThumbnailsToggled once, switches to a plain list and drops the
    // decoration from the model's data.
    box->click();
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(list->viewMode(), QListView::ListMode);
    QVERIFY(!p.model().data(p.model().index(0), Qt::DecorationRole).isValid());
    box->click();
    QCOMPARE(list->viewMode(), QListView::IconMode);
    // Laid out in rows again, as before the list of names.
    QCOMPARE(list->flow(), QListView::LeftToRight);
    // The cells made before show again, without being made anew.
    QVERIFY(!p.page.loader().isRunning());
    QCOMPARE(qvariant_cast<QPixmap>(p.model().data(p.model().index(0), Qt::DecorationRole)).size(),
             kMediumThumbnailCell);
}

void ThumbnailPageTest::windowHostsThePageAndKeepsTheSwitch()
{
    {
        // In its own scope, so the window is closed and destroyed before the profile is read.
        MainWindow window(QString(), std::make_unique<test::ScriptedPrompter>());
        TabHost *tabs = window.tabHost();
        QCOMPARE(tabs->pageAt(1), window.thumbnailPage());
        // The caption is compared exactly, trailing space included.
        QCOMPARE(tabs->captionAt(1), QStringLiteral("根据缩略图选择图片 "));
        QVERIFY(window.thumbnailPage()->showsThumbnails()); // checked by default
        window.thumbnailPage()->findChild<QCheckBox *>(QStringLiteral("thumbnailsBox"))->click();
        window.close();
    }
    // The default of -1 tells a missing key apart from the stored 0 for the unchecked box.
    QCOMPARE(ProfileStore().readInt(QStringLiteral("blListThunmPic"), -1), 0);
    // A new window reads the stored value back: the box starts unchecked and the list is in list
    // mode.
    MainWindow again(QString(), std::make_unique<test::ScriptedPrompter>());
    QVERIFY(!again.thumbnailPage()->showsThumbnails());
    QCOMPARE(again.thumbnailPage()->thumbnailList()->viewMode(), QListView::ListMode);
}

void ThumbnailPageTest::rowClickSelectsTheThumbnail()
{
    const QString folder = photos_.filePath("clicked");
    MakeFolder(folder, 3, Qt::red);
    MainWindow window(QString(), std::make_unique<test::ScriptedPrompter>());
    window.resize(1000, 700);
    window.show();
    ThumbnailPage *page = window.thumbnailPage();
    window.tabHost()->setCurrentPage(page);
    QSignalSpy listed(page, &ThumbnailPage::namesListed);
    page->listImageFiles(folder);
    QVERIFY(listed.wait(20000));
    QItemSelectionModel *selection = page->thumbnailList()->selectionModel();
    // Rows 0 and 2 are IMG_1.jpg and IMG_3.jpg. They become table rows 0 and 1, in list order.
    selection->select(page->thumbnailModel()->index(0), QItemSelectionModel::Select);
    selection->select(page->thumbnailModel()->index(2), QItemSelectionModel::Select);
    QSignalSpy added(page, &ThumbnailPage::imagesAdded);
    page->addSelectedImages();
    QVERIFY(added.wait(20000));
    QCOMPARE(window.table().rowCount(), 2);

    // Cleared, so the one selected thumbnail after the click can only come from the result row.
    selection->clear();
    ResultListView *list = window.resultList();
    const QRect row = list->visualRect(window.table().index(1, ColumnFileName));
    // Clicking table row 1 selects only the thumbnail of IMG_3.jpg and makes it the current item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    const QModelIndexList selected = selection->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(page->thumbnailModel()->name(selected.first().row()), QStringLiteral("IMG_3.jpg"));
    QCOMPARE(selection->currentIndex().row(), selected.first().row());
}

QTEST_MAIN(ThumbnailPageTest)
#include "tst_thumbnail_page.moc"
