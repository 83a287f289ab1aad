#include "gui/print_preview_frame.h"

#include "common/prompter.h"
#include "common/sibling_file.h"
#include "gui/desktop_actions.h"
#include "gui/print_page_view.h"
#include "output/pdf_export.h"
#include "settings/chooser_folders.h"
#include "settings/live_settings.h"
#include "settings/print_choices.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

namespace pixtally {

namespace {

// The printer's PDF engine does not tell when a write failed (a full disk);
// a document cut short lacks the "%%EOF" line that ends every PDF.
bool EndsLikeAPdf(const QString &path)
{
    QFile file(path);
    const qint64 tail = 16;
    if (!file.open(QIODevice::ReadOnly) || file.size() < tail || !file.seek(file.size() - tail))
        return false;
    return file.read(tail).trimmed().endsWith("%%EOF");
}

// Paints the wanted pages on the printer. A PDF file the operator chose is
// written beside itself first and replaces the old file only when complete,
// so a failed print never leaves half a document in its place.
int PaintOnPrinter(PrintJob &job, QPrinter &printer, const std::function<bool(int page)> &wanted)
{
    const QString target = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty())
        return PaintPrintJob(job, printer, wanted);
    SiblingFile file(target);
    if (file.openError())
        return 0;
    printer.setOutputFileName(file.path());
    const int painted = PaintPrintJob(job, printer, wanted);
    printer.setOutputFileName(target);
    if (painted == 0 || !EndsLikeAPdf(file.path()) || file.commit())
        return 0;
    return painted;
}

// The print dialog opens with what was chosen in it last time: the printer
// while it is still installed, the paper, the orientation, the copies.
void ApplyPrintChoices(QPrinter &printer, const PrintChoices &choices)
{
    if (!choices.printer.isEmpty() && QPrinterInfo::availablePrinterNames().contains(choices.printer)) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(choices.printer);
    }
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        if (QPageSize::key(QPageSize::PageSizeId(id)) == choices.paperKey) {
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(id)));
            break;
        }
    }
    printer.setPageOrientation(choices.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(choices.copies);
}

PrintChoices ChosenPrintChoices(const QPrinter &printer)
{
    // The paper by its standard name: a printer's own name for it (CUPS
    // drivers call Letter "AnsiA") would not be found again elsewhere.
    return PrintChoices{printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString(),
                        QPageSize::key(printer.pageLayout().pageSize().id()),
                        printer.pageLayout().orientation() == QPageLayout::Landscape, printer.copyCount()};
}

} // namespace

std::unique_ptr<QPrinter> PreviewPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::defaultPrinter().isNull()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kPdfDotsPerInch);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
    }
    printer->setFullPage(true);
    if (const std::optional<PrintChoices> choices = LoadPrintChoices())
        ApplyPrintChoices(*printer, *choices);
    return printer;
}

bool RunPrintDialog(QPrinter &printer, int pageCount, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

PrintPreviewFrame::PrintPreviewFrame(PrintJob job, QWidget *mainWindow, Prompter &prompter)
    : job_(std::move(job)), mainWindow_(mainWindow), prompter_(prompter), printer_(PreviewPrinter()),
      printDialog_(&RunPrintDialog)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("预览"));
    setObjectName(QStringLiteral("printPreview"));
    if (mainWindow_)
        setWindowIcon(mainWindow_->windowIcon());

    // Laid out once for the printer the pages are shown for; drawn page by
    // page as they come into sight.
    metrics_ = PageMetricsOf(*printer_);
    PainterSurface measuring(nullptr, metrics_);
    job_.beginPrinting(measuring);

    view_ = new PrintPageView(this);
    view_->setObjectName(QStringLiteral("printPages"));
    setCentralWidget(view_);
    buildToolBar();
    if (const QString notice = job_.layoutNotice(); !notice.isEmpty()) {
        // A widget of the bar's own: a passing tooltip's text does not wipe it.
        auto *label = new QLabel(notice, statusBar());
        label->setObjectName(QStringLiteral("layoutNotice"));
        statusBar()->addWidget(label);
    }
    connect(view_, &PrintPageView::currentPageChanged, this, &PrintPreviewFrame::showPageNumber);
    view_->setPages(job_.pageCount(), metrics_.paperDots, [this](QPainter &painter, int page) {
        PainterSurface surface(&painter, metrics_);
        job_.printPage(surface, page);
    });
}

PrintPreviewFrame::~PrintPreviewFrame()
{
    restoreMainWindow();
}

void PrintPreviewFrame::buildToolBar()
{
    QToolBar *bar = addToolBar(tr("预览"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    const auto add = [&](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("printAction", tr("打印..."), QKeySequence::Print, [this] { print(); });
    add("exportPdfAction", tr("导出PDF..."), QKeySequence(), [this] { exportPdf(); });
    bar->addSeparator();
    add("nextPageAction", tr("下一页"), QKeySequence(Qt::Key_PageDown), [this] { view_->nextPage(); });
    add("previousPageAction", tr("上一页"), QKeySequence(Qt::Key_PageUp), [this] { view_->previousPage(); });
    twoPagesAction_ = add("twoPagesAction", tr("两页"), QKeySequence(), [this] {
        view_->setPagesAcross(view_->pagesAcross() == 1 ? 2 : 1);
        twoPagesAction_->setText(view_->pagesAcross() == 1 ? tr("两页") : tr("一页"));
    });
    twoPagesAction_->setEnabled(job_.pageCount() > 1);
    add("zoomInAction", tr("放大"), QKeySequence::ZoomIn, [this] { view_->zoomIn(); });
    add("zoomOutAction", tr("缩小"), QKeySequence::ZoomOut, [this] { view_->zoomOut(); });
    bar->addSeparator();
    add("closeAction", tr("关闭"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    bar->addSeparator();
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(pageLabel_);
}

void PrintPreviewFrame::showPageNumber(int page)
{
    pageLabel_->setText(tr("第 %1 页，共 %2 页").arg(page).arg(job_.pageCount()));
}

void PrintPreviewFrame::open()
{
    setGeometry(112, 84, 800, 600);
    showMaximized();
    if (mainWindow_) {
        mainWindow_->hide();
        // A dialog of this frame may bring its owner's window back on some
        // desktops; it goes again until the frame closes.
        mainWindow_->installEventFilter(this);
    }
}

void PrintPreviewFrame::print()
{
    if (printDialog_(*printer_, job_.pageCount(), this)) {
        // Not kept: the next dialog starts from the defaults again, and the
        // operator hears why as of any setting not saved.
        if (const std::optional<FileError> error = SavePrintChoices(ChosenPrintChoices(*printer_)))
            prompter_.tellSettingsNotSaved(LiveSettings::SaveFailedMessage(*error));
        // Laid out again for the printer chosen, which may count other pages.
        const QPageRanges ranges =
            printer_->printRange() == QPrinter::PageRange ? printer_->pageRanges() : QPageRanges();
        const int printed = PaintOnPrinter(
            job_, *printer_, [&](int page) { return ranges.isEmpty() || ranges.contains(page); });
        if (printed == 0)
            prompter_.inform(NoticeTitle(), tr("无法打印到所选的打印机或文件。"));
    }
    close();
}

void PrintPreviewFrame::exportPdf()
{
    QString path = ChooseSaveFileOfKind(prompter_, ChooserKind::Pdf, tr("导出PDF"), tr("导出内容.pdf"),
                                        tr("PDF文件 (*.pdf)"), QStringLiteral("pdf"), true);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    // A copy, laid out for A4: the preview keeps the layout of its printer.
    PrintJob copy = job_;
    const PdfExportResult result = ExportPrintJobPdf(copy, path);
    if (!result.ok) {
        prompter_.inform(NoticeTitle(), tr("导出PDF失败：%1").arg(result.error));
        return;
    }
    if (prompter_.askYesNo(NoticeTitle(), tr("导出成功，是否现在查看导出内容？")))
        OpenWithDesktop(path);
}

void PrintPreviewFrame::closeEvent(QCloseEvent *event)
{
    // Back before this window goes, so the program never finds itself
    // without a window.
    restoreMainWindow();
    QMainWindow::closeEvent(event);
}

bool PrintPreviewFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && event->type() == QEvent::Show && isVisible())
        QMetaObject::invokeMethod(mainWindow_, &QWidget::hide, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void PrintPreviewFrame::restoreMainWindow()
{
    if (!mainWindow_)
        return;
    mainWindow_->removeEventFilter(this);
    if (mainWindow_->isVisible())
        return;
    // A window the window manager placed, or the operator moved, has no
    // position of its own to be shown at: hidden, it would be placed anew,
    // in a corner. It is given the one it had; a maximized one is maximized
    // again by the window manager, and Qt keeps its size before.
    QWindow *window = mainWindow_->windowHandle();
    if (window && !(mainWindow_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        window->setPosition(mainWindow_->geometry().topLeft());
    mainWindow_->show();
}

} // namespace pixtally
