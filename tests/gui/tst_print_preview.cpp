#include "gui/main_window.h"
#include "gui/print_page_view.h"
#include "gui/print_preview_frame.h"
#include "gui/window_actions.h"
#include "support/child_process.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QtTest>

using namespace pixtally;

namespace {

// A main window whose list holds `rows` rows; its prompter answers from a script.
struct Window
{
    test::ScriptedPrompter *prompter;
    std::unique_ptr<MainWindow> window;

    explicit Window(int rows)
    {
        auto scripted = std::make_unique<test::ScriptedPrompter>();
        prompter = scripted.get();
        window = std::make_unique<MainWindow>(QString(), std::move(scripted));
        std::vector<ResultRow> cells;
        for (int i = 0; i < rows; ++i) {
            ResultRow row;
            row[ColumnNumber] = QString::number(i + 1);
            row[ColumnFolderName] = QStringLiteral("婚纱");
            row[ColumnFileName] = QStringLiteral("IMG_%1.jpg").arg(i + 1);
            row[ColumnQuantity] = QStringLiteral("1");
            row[ColumnArea] = QStringLiteral("0.0430");
            row[ColumnAmount] = QStringLiteral("2.15");
            cells.push_back(row);
        }
        window->table().appendRows(std::move(cells));
        window->table().updateTotals();
        window->show();
    }
    MainWindow *operator->() const { return window.get(); }

    // Presses 打印 and returns the preview it opened.
    PrintPreviewFrame *print()
    {
        window->actions().print->trigger();
        return window->printPreview();
    }
};

QAction *Action(PrintPreviewFrame *frame, const char *name)
{
    return frame->findChild<QAction *>(QLatin1String(name));
}

// The print dialog as the operator answers it: cancelled, or confirmed for
// a PDF file and a page range (0, 0 for every page).
PrintPreviewFrame::PrintDialog Answer(bool confirm, const QString &pdf = QString(), int from = 0, int to = 0,
                                      int *offered = nullptr)
{
    return [=](QPrinter &printer, int pageCount, QWidget *) {
        if (offered)
            *offered = pageCount;
        if (!confirm)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        return true;
    };
}

int PdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Runs the deferred deletes a closed window leaves.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class PrintPreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensWithoutPrinterInPlaceOfTheWindow();
    void printsWhatTheWindowShows();
    void closingBringsTheWindowBack_data();
    void mainWindowStaysHidden();
    void closingBringsTheWindowBack();
    void printsTheChosenPages_data();
    void printsTheChosenPages();
    void printingToAFileReplacesItWhole_data();
    void printingToAFileReplacesItWhole();
    void exportPdf_data();
    void exportPdf();
    void secondPrintIsAFreshJob();
    void printDialogOffersTheLastChoices();
    void pageSteppingAndZoom();
    void largeListsPaintOnlyPagesInSight();
    void statusBarSaysWhenTheTableRunsIntoTheMargins();
    void mainWindowComesBackWhereItWas_data();
    void mainWindowComesBackWhereItWas();

private:
    std::unique_ptr<test::ScopedUserHome> user_; // its documents folder is where choosers first open
    std::unique_ptr<test::ScopedDataHome> home_;
    QTemporaryDir dir_;
};

void PrintPreviewTest::initTestCase()
{
    user_ = std::make_unique<test::ScopedUserHome>();
}

void PrintPreviewTest::init()
{
    home_.reset();
    home_ = std::make_unique<test::ScopedDataHome>();
}

// The preview is a window of its own in place of the main window, laid out
// for A4 at 600 dots per inch when there is no printer.
void PrintPreviewTest::opensWithoutPrinterInPlaceOfTheWindow()
{
    Window w(60);
    PrintPreviewFrame *frame = w.print();
    QVERIFY(frame);
    QVERIFY(frame->isWindow());
    QVERIFY(!frame->parentWidget());
    QCOMPARE(frame->windowTitle(), QStringLiteral("预览"));
    QVERIFY(frame->isVisible());
    QVERIFY(frame->isMaximized());
    QVERIFY(!w->isVisible());
    QCOMPARE(frame->pageCount(), 2);
    QCOMPARE(frame->pageView()->pageCount(), 2);
    QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(),
             QStringLiteral("第 1 页，共 2 页"));
    if (QPrinterInfo::defaultPrinter().isNull()) {
        QCOMPARE(frame->printer().outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(frame->printer().resolution(), 600);
        QCOMPARE(frame->job().geometry().paperWidth, 2100);
        QCOMPARE(frame->job().geometry().paperHeight, 2970);
    }
    // Pressing 打印 again while the preview is open opens no second one.
    w->actions().print->trigger();
    QCOMPARE(w->printPreview(), frame);
}

// The job holds the list's shown columns and rows, the totals, the note box
// and an empty customer line.
void PrintPreviewTest::printsWhatTheWindowShows()
{
    Window w(3);
    w->findChild<QLineEdit *>(QStringLiteral("noteBox"))->setText(QStringLiteral("周五取件"));
    const PrintJob &job = w.print()->job();
    const PrintTable &table = job.table();
    QCOMPARE(job.customerLine(), QStringLiteral("客户名称："));
    QCOMPARE(table.column(2).heading, QStringLiteral("文件名"));
    QCOMPARE(table.column(2).width, 500);
    QCOMPARE(table.cell(2, 2), QStringLiteral("IMG_3.jpg"));
    QCOMPARE(table.firstCell(3), QStringLiteral("合计:"));
    QCOMPARE(table.cell(3, 5), QStringLiteral("3"));
    QCOMPARE(table.firstCell(4), QStringLiteral("备注:周五取件"));
    QCOMPARE(job.footerRowCount(), 2);
}

void PrintPreviewTest::closingBringsTheWindowBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("close box") << "close box" << QStringList();
    QTest::newRow("关闭") << "closeAction" << QStringList();
    QTest::newRow("print dialog cancelled") << "cancel" << QStringList();
    QTest::newRow("printed") << "print" << QStringList();
    QTest::newRow("printing failed") << "fail" << QStringList{"提示|无法打印到所选的打印机或文件。"};
}

// Whatever a dialog of the preview does to the main window, it stays hidden
// until the preview closes.
void PrintPreviewTest::mainWindowStaysHidden()
{
    Window w(10);
    QPointer<PrintPreviewFrame> frame = w.print();
    bool hiddenDuringDialog = false;
    frame->setPrintDialog([&](QPrinter &, int, QWidget *) {
        w->show(); // as a desktop may do for a dialog's owner
        Settle();
        hiddenDuringDialog = !w->isVisible() && frame->isVisible();
        return false;
    });
    Action(frame, "printAction")->trigger();
    QVERIFY(hiddenDuringDialog);
    Settle();
    QVERIFY(frame.isNull());
    QVERIFY(w->isVisible());
}

void PrintPreviewTest::closingBringsTheWindowBack()
{
    QFETCH(QString, how);
    Window w(10);
    QPointer<PrintPreviewFrame> frame = w.print();
    QVERIFY(!w->isVisible());
    if (how == QLatin1String("close box")) {
        QVERIFY(frame->close());
    } else if (how == QLatin1String("closeAction")) {
        Action(frame, "closeAction")->trigger();
    } else {
        const QString pdf = dir_.filePath(how == QLatin1String("fail") ? QStringLiteral("missing/closing.pdf")
                                                                       : QStringLiteral("closing.pdf"));
        frame->setPrintDialog(Answer(how != QLatin1String("cancel"), pdf));
        Action(frame, "printAction")->trigger();
        QCOMPARE(QFile::exists(pdf), how == QLatin1String("print"));
        QFile::remove(pdf);
    }
    QTEST(w.prompter->shown, "shown");
    QVERIFY(w->isVisible());
    Settle();
    QVERIFY(frame.isNull());
    QVERIFY(!w->printPreview());
}

void PrintPreviewTest::printsTheChosenPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    QTest::newRow("all pages") << 0 << 0 << 3;
    QTest::newRow("page 2") << 2 << 2 << 1;
    QTest::newRow("pages 2 to 3") << 2 << 3 << 2;
}

// The dialog offers the preview's pages; the chosen ones are printed.
void PrintPreviewTest::printsTheChosenPages()
{
    QFETCH(int, from);
    QFETCH(int, to);

    Window w(120);
    PrintPreviewFrame *frame = w.print();
    QCOMPARE(frame->pageCount(), 3);
    const QString pdf = dir_.filePath(QStringLiteral("printed-%1-%2.pdf").arg(from).arg(to));
    int offered = 0;
    frame->setPrintDialog(Answer(true, pdf, from, to, &offered));
    Action(frame, "printAction")->trigger();
    QCOMPARE(offered, 3);
    QTEST(PdfPages(pdf), "pages");
}

void PrintPreviewTest::printingToAFileReplacesItWhole_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("replaced") << false;
    QTest::newRow("full disk") << true;
}

// A PDF file the print dialog names is replaced only by a whole document:
// when the disk is full (a file-size limit in a child process) the old file
// stays and the operator is told.
void PrintPreviewTest::printingToAFileReplacesItWhole()
{
    QFETCH(bool, fullDisk);
    Window w(120);
    PrintPreviewFrame *frame = w.print();
    QTemporaryDir dir;
    const QByteArray old = "%PDF-1.4\n% an older quote\n%%EOF\n";
    const QString pdf = test::WriteBytes(dir.filePath(QStringLiteral("报价.pdf")), old);
    frame->setPrintDialog(Answer(true, pdf));
    const auto print = [&] {
        Action(frame, "printAction")->trigger();
        return test::PackTexts(w.prompter->shown);
    };
    QByteArray said;
    if (fullDisk) {
        const test::ChildResult child = test::RunWithFileSizeLimit(8192, print);
        QVERIFY(child.finished);
        said = child.output;
    } else {
        said = print();
    }
    const QStringList shown = test::UnpackTexts(said);
    QCOMPARE(shown, fullDisk ? QStringList{"提示|无法打印到所选的打印机或文件。"} : QStringList());
    if (fullDisk) {
        QCOMPARE(test::FileBytes(pdf), old);
    } else {
        QCOMPARE(PdfPages(pdf), 3);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"报价.pdf"});
}

void PrintPreviewTest::exportPdf_data()
{
    QTest::addColumn<QString>("answer"); // relative to the test folder; empty cancels
    QTest::addColumn<bool>("taken");     // a folder of that name is there already
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("shown"); // how each text shown begins
    QTest::addColumn<bool>("nextInFolder"); // the next chooser opens in the test folder, else in documents

    const QString done = QStringLiteral("提示|导出成功，是否现在查看导出内容？");
    const QString failed = QStringLiteral("提示|导出PDF失败：");
    QTest::newRow("named .pdf") << "报价.pdf" << false << "报价.pdf" << QStringList{"导出PDF", done} << true;
    QTest::newRow("upper-case suffix")
        << "报价.PDF" << false << "报价.PDF" << QStringList{"导出PDF", done} << true;
    QTest::newRow("suffix added") << "报价" << false << "报价.pdf" << QStringList{"导出PDF", done} << true;
    QTest::newRow("cancelled") << "" << false << "" << QStringList{"导出PDF"} << false;
    // The reason follows the text (the system's words for it).
    QTest::newRow("folder missing") << "无此文件夹/报价.pdf" << false << "" << QStringList{"导出PDF", failed}
                                    << false;
    // The folder was chosen, though nothing could be written there.
    QTest::newRow("a folder by that name")
        << "报价.pdf" << true << "" << QStringList{"导出PDF", failed} << true;
}

// 导出PDF writes the pages to the file the operator names and leaves the
// preview open.
void PrintPreviewTest::exportPdf()
{
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QFETCH(QString, written);
    QFETCH(bool, nextInFolder);

    QTemporaryDir folder;
    if (taken)
        QVERIFY(QDir().mkpath(folder.filePath(answer)));
    Window w(120);
    PrintPreviewFrame *frame = w.print();
    w.prompter->fileAnswers.enqueue(answer.isEmpty() ? QString() : folder.filePath(answer));
    Action(frame, "exportPdfAction")->trigger();
    QFETCH(QStringList, shown);
    QCOMPARE(w.prompter->shown.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(w.prompter->shown[i].startsWith(shown[i]), qPrintable(w.prompter->shown[i]));
    // The first chooser offers the usual name in the documents folder.
    QCOMPARE(w.prompter->shown.first(), "导出PDF|" + user_->documents() + "/导出内容.pdf|PDF文件 (*.pdf)");
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             written.isEmpty() ? QStringList() : QStringList{written});
    if (!written.isEmpty())
        QCOMPARE(PdfPages(folder.filePath(written)), 3);
    QVERIFY(frame->isVisible());
    QVERIFY(!w->isVisible());

    // The next chooser opens where the file was chosen, while that folder is there.
    Action(frame, "exportPdfAction")->trigger();
    QCOMPARE(w.prompter->chooserFolders,
             (QStringList{user_->documents(), nextInFolder ? folder.path() : user_->documents()}));
}

// Every 打印 builds its job afresh from the list.
void PrintPreviewTest::secondPrintIsAFreshJob()
{
    Window w(5);
    PrintPreviewFrame *first = w.print();
    const int rows = first->job().table().rowCount();
    first->close();
    Settle();
    PrintPreviewFrame *second = w.print();
    QVERIFY(second);
    QCOMPARE(second->job().table().rowCount(), rows);
    QVERIFY(!w->isVisible());
}

// What the operator chose in a confirmed print dialog (paper, orientation,
// copies) is where the next preview and dialog start, across starts; a
// cancelled dialog changes nothing.
void PrintPreviewTest::printDialogOffersTheLastChoices()
{
    const auto choose = [](bool confirm, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                           int copies, const QString &pdf) {
        return PrintPreviewFrame::PrintDialog([=](QPrinter &printer, int, QWidget *) {
            printer.setPageSize(QPageSize(paper));
            printer.setPageOrientation(orientation);
            printer.setCopyCount(copies);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return confirm;
        });
    };
    const auto offered = [](PrintPreviewFrame *frame) {
        const QPageLayout layout = frame->printer().pageLayout();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(QPageSize::key(layout.pageSize().id()))
            .arg(layout.orientation() == QPageLayout::Landscape ? "landscape" : "portrait")
            .arg(frame->printer().copyCount())
            .arg(frame->job().geometry().paperWidth);
    };
    {
        Window w(5);
        PrintPreviewFrame *frame = w.print();
        QCOMPARE(offered(frame), QStringLiteral("A4 portrait 1 2100"));
        frame->setPrintDialog(
            choose(true, QPageSize::Letter, QPageLayout::Landscape, 2, dir_.filePath("l.pdf")));
        Action(frame, "printAction")->trigger();
        Settle();
    }
    Window again(5);
    PrintPreviewFrame *frame = again.print();
    QCOMPARE(offered(frame), QStringLiteral("Letter landscape 2 2794"));
    frame->setPrintDialog(choose(false, QPageSize::A5, QPageLayout::Portrait, 4, dir_.filePath("x.pdf")));
    Action(frame, "printAction")->trigger();
    Settle();
    QCOMPARE(offered(again.print()), QStringLiteral("Letter landscape 2 2794"));
}

void PrintPreviewTest::pageSteppingAndZoom()
{
    Window w(120);
    PrintPreviewFrame *frame = w.print();
    PrintPageView *view = frame->pageView();
    QLabel *label = frame->findChild<QLabel *>(QStringLiteral("pageLabel"));
    QCOMPARE(view->currentPage(), 1);

    Action(frame, "nextPageAction")->trigger();
    QCOMPARE(view->currentPage(), 2);
    QCOMPARE(label->text(), QStringLiteral("第 2 页，共 3 页"));
    Action(frame, "nextPageAction")->trigger();
    Action(frame, "nextPageAction")->trigger();
    QCOMPARE(view->currentPage(), 3);
    Action(frame, "previousPageAction")->trigger();
    QCOMPARE(view->currentPage(), 2);

    QAction *across = Action(frame, "twoPagesAction");
    QCOMPARE(across->text(), QStringLiteral("两页"));
    across->trigger();
    QCOMPARE(view->pagesAcross(), 2);
    QCOMPARE(across->text(), QStringLiteral("一页"));
    across->trigger();
    QCOMPARE(view->pagesAcross(), 1);

    const double fit = view->transform().m11();
    Action(frame, "zoomInAction")->trigger();
    QVERIFY(view->transform().m11() > fit * 1.2);
    Action(frame, "zoomOutAction")->trigger();
    Action(frame, "zoomOutAction")->trigger();
    QVERIFY(view->transform().m11() < fit * 0.9);
}

// 10,000 rows make about 200 pages; only those in sight are ever painted,
// and they show the table.
void PrintPreviewTest::largeListsPaintOnlyPagesInSight()
{
    Window w(10000);
    PrintPreviewFrame *frame = w.print();
    QVERIFY(frame->pageCount() > 200);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    const QImage shown = frame->pageView()->viewport()->grab().toImage();
    QVERIFY(frame->pageView()->pagesPainted() >= 1);
    QVERIFY2(frame->pageView()->pagesPainted() <= 4,
             qPrintable(QString::number(frame->pageView()->pagesPainted())));
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            ink += qGray(shown.pixel(x, y)) < 64 ? 1 : 0;
    }
    QVERIFY2(ink > 500, qPrintable(QString::number(ink)));
}

// An amount too long for the paper in any font: the figures stay whole and
// the status bar says the table runs into the margins. A table that fits
// says nothing.
void PrintPreviewTest::statusBarSaysWhenTheTableRunsIntoTheMargins()
{
    Window w(3);
    w->table().setCell(0, ColumnAmount, QString(300, QLatin1Char('9')));
    PrintPreviewFrame *frame = w.print();
    QVERIFY(frame->job().geometry().tableIntoMargin);
    QLabel *notice = frame->findChild<QLabel *>(QStringLiteral("layoutNotice"));
    QVERIFY(notice);
    QCOMPARE(notice->text(), QStringLiteral("表格太宽，已超出页边距。"));
    QVERIFY(notice->isVisible());
    frame->close();
    Settle();

    Window fitting(3);
    QVERIFY(!fitting.print()->findChild<QLabel *>(QStringLiteral("layoutNotice")));
}

void PrintPreviewTest::mainWindowComesBackWhereItWas_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("placed by hand") << false;
    QTest::newRow("maximized") << true;
}

// After the preview the main window is where it was, as large, maximized or
// not.
void PrintPreviewTest::mainWindowComesBackWhereItWas()
{
    QFETCH(bool, maximized);
    Window w(5);
    if (maximized)
        w->showMaximized();
    else
        w->setGeometry(QRect(130, 90, 900, 560));
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    const QRect before = w->geometry();
    const QRect normalBefore = w->normalGeometry();

    PrintPreviewFrame *frame = w.print();
    QVERIFY(!w->isVisible());
    frame->close();
    Settle();
    QVERIFY(w->isVisible());
    QCOMPARE(w->isMaximized(), maximized);
    QCOMPARE(w->geometry(), before);
    QCOMPARE(w->normalGeometry(), normalBefore);
}

QTEST_MAIN(PrintPreviewTest)
#include "tst_print_preview.moc"
