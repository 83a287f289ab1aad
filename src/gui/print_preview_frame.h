#pragma once

#include "output/painter_surface.h"
#include "output/print_job.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;

namespace pixtally {

class Prompter;
class PrintPageView;

// The print preview: a window of its own, captioned "预览", that shows the
// pages of one print job as the printer will print them and offers 打印,
// 导出PDF, page stepping, one or two pages, zoom and 关闭. While it is open the
// main window is hidden; it comes back when the preview closes, by any
// means, and printing (confirmed or not) closes the preview.
//
// The pages are laid out for the default printer; with no printer installed,
// on A4 at 600 dots per inch, and printing then offers a PDF file. When the
// layout has something to tell (a table running into the margins), the
// status bar says it.
//
// The main window comes back where it was, as large, maximized or not:
// hiding it lets the window manager place it anew when shown.
class PrintPreviewFrame : public QMainWindow
{
    Q_OBJECT

public:
    // Lets the operator choose printer and pages for `printer`, offering
    // pages 1 to `pageCount`; false when cancelled. The print dialog unless
    // replaced (the tests answer it themselves).
    using PrintDialog = std::function<bool(QPrinter &printer, int pageCount, QWidget *parent)>;

    // The frame owns the job. `mainWindow` is hidden while the frame is
    // shown, whatever dialog the frame opens; `prompter` must outlive the
    // frame.
    PrintPreviewFrame(PrintJob job, QWidget *mainWindow, Prompter &prompter);
    ~PrintPreviewFrame() override;

    void setPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }
    // For a main window that is going away: the frame will not show it again.
    void forgetMainWindow() { mainWindow_ = nullptr; }

    const PrintJob &job() const { return job_; }
    int pageCount() const { return job_.pageCount(); }
    PrintPageView *pageView() const { return view_; }
    QPrinter &printer() const { return *printer_; }

    // The window as the print command opens it: where it starts, maximised,
    // the main window hidden.
    void open();

    // 打印: the print dialog, then the chosen pages on the chosen printer;
    // the preview closes either way.
    void print();
    // 导出PDF: the pages on A4 in a PDF file the operator names.
    void exportPdf();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void showPageNumber(int page);
    void restoreMainWindow();

    PrintJob job_;
    QPointer<QWidget> mainWindow_;
    Prompter &prompter_;
    std::unique_ptr<QPrinter> printer_;
    PageMetrics metrics_;
    PrintDialog printDialog_;
    PrintPageView *view_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QAction *twoPagesAction_ = nullptr;
};

// The printer a preview lays its pages out for: the default printer, or,
// with none installed, PDF output on A4 at 600 dots per inch. Full-page, so
// positions count from the sheet's corner.
std::unique_ptr<QPrinter> PreviewPrinter();

// The print dialog with a page range of 1 to `pageCount`.
bool RunPrintDialog(QPrinter &printer, int pageCount, QWidget *parent);

} // namespace pixtally
