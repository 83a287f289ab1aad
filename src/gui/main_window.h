#pragma once

#include "common/prompter.h"
#include "gui/quote_commands.h"
#include "gui/window_prompter.h"
#include "results/result_table.h"
#include "settings/live_settings.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;

namespace pixtally {

class CustomerBox;
class FocusAreas;
class JobKeeper;
class ListHistory;
class CalculatorPage;
class PreviewWidget;
class PrintPreviewFrame;
class ResultListView;
class ScanPage;
class TabHost;
class WindowActions;
class ThumbnailPage;
struct ScanProgress;

// The program's one window: the command buttons on top, the tab pages, the
// unit price and totals line, the result list with its optional preview and
// the status line. It owns the result table and the settings record, and does
// what each of its actions (WindowActions) stands for.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // `prompter` answers every question; null means real dialogs.
    explicit MainWindow(const QString &startupPath, std::unique_ptr<Prompter> prompter = nullptr,
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    // Every command of the window; triggering one is what its button, menu
    // item or key does.
    const WindowActions &actions() const { return *actions_; }

    // The program is told to end from outside (a signal, the desktop
    // session's end): the window ends as closing it does, asking nothing.
    // Open dialogs end as their closing ends them; questions are cancelled.
    void endSession();

    // For the pages and the tests.
    ResultTable &table() { return *table_; }
    ListHistory &history() { return *history_; }
    JobKeeper &keeper() { return *keeper_; }
    const Settings &settings() const { return settings_->values(); }
    ResultListView *resultList() const { return list_; }
    ScanPage *scanPage() const { return scanPage_; }
    CalculatorPage *calculatorPage() const { return calculatorPage_; }
    ThumbnailPage *thumbnailPage() const { return thumbnailPage_; }
    TabHost *tabHost() const { return tabHost_; }
    QString unitPriceText() const;
    CustomerBox *customerBox() const { return customerBox_; }
    QString statusText() const;
    // The warning beside the status while the list is not safe from a crash.
    QString protectionWarning() const;
    // When the pictures of the list were measured (see JobFields).
    QDateTime scanTime() const { return scanTime_; }
    FocusAreas &focusAreas() const { return *focusAreas_; }
    QString previewPath() const { return previewPath_; }
    bool isPreviewOn() const;
    // The print preview while one is open.
    PrintPreviewFrame *printPreview() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The bars, in main_window_bars.cpp.
    QWidget *buildToolbar();
    QWidget *buildTotalsRow(QWidget *parent);
    QWidget *buildStatusRow();

    void connectActions();
    void placeWindow();
    void deleteSelectedRows();
    void clearTable();
    void addBlankRow();
    void copySelectedRows();
    void openSelectedFile(bool showFolder);
    void showAbout();
    void toggleMergeOption(bool sameSize);
    void turnPage(int step);
    void loadSettings();
    void showTotals(const Totals &totals);
    void onRowClicked(int row);
    void onListContextMenu(int row, const QPoint &globalPos);
    void priceRowsForCustomer(const QString &price, const QString &previousText);
    void connectScanSteps();
    void connectThumbnailSteps();
    void watchJobChanges();
    void beginScanStep();
    // After a scan or an import the list takes the focus, first row current,
    // unless the operator put it elsewhere meanwhile.
    void noteFocusBeforeLongStep();
    void focusListAfterLongStep();
    void onProtectionLost(const QString &message);
    void onScanningChanged(bool scanning);
    void onScanProgress(const ScanProgress &progress, int rowsAdded);
    void setPreviewOn(bool on);
    void saveWindowSettings();
    // A menu button's menu of actions.
    QMenu *actionMenu(const QList<QAction *> &actions);
    void showMergeOptions();
    void connectSettings();
    // What the window shows beside its rows: the unit price, customer and
    // note boxes, and the scan time it keeps.
    JobFields jobFields() const;
    void showJobFields(const JobFields &fields);
    void setScanTime(const QDateTime &time);
    // The job as the window shows it: the rows, the column widths, the
    // totals and the fields. Saving a list, the recovery file and the kept
    // lists all write this one value.
    JobState currentJob() const;
    // The job with the headings and print settings: what every copy of the
    // quote (exports, the printed page) is made from.
    Quote currentQuote() const;
    // Puts a job into the window in place of everything the list held.
    void showJob(JobState job);
    // "添加新客户...": the customer dialog, then the customer box afresh.
    void editCustomers();
    void showSettingsDialog();
    void openPrintPreview();

    LiveSettings *settings_ = nullptr;
    bool windowSettingsSaved_ = false;
    bool ending_ = false;
    std::unique_ptr<WindowPrompter> prompter_;
    QDateTime scanTime_;
    FocusAreas *focusAreas_ = nullptr;
    // The widget with the focus when a scan or import began.
    QPointer<QWidget> focusBeforeLongStep_;
    std::unique_ptr<ResultTable> table_;
    WindowActions *actions_ = nullptr;
    ListHistory *history_ = nullptr;
    JobKeeper *keeper_ = nullptr;
    bool scanStepOpen_ = false;
    bool scanStepAddedRows_ = false;
    QString previewPath_;

    QSplitter *splitter_ = nullptr;
    TabHost *tabHost_ = nullptr;
    ScanPage *scanPage_ = nullptr;
    CalculatorPage *calculatorPage_ = nullptr;
    ThumbnailPage *thumbnailPage_ = nullptr;
    ResultListView *list_ = nullptr;
    PreviewWidget *preview_ = nullptr;
    QLineEdit *noteBox_ = nullptr;
    QLineEdit *unitPriceBox_ = nullptr;
    QLabel *filesLabel_ = nullptr;
    QLabel *areaLabel_ = nullptr;
    QLabel *amountLabel_ = nullptr;
    QCheckBox *previewSwitch_ = nullptr;
    QLabel *statusLabel_ = nullptr;
    QLabel *protectionWarning_ = nullptr;
    QLabel *progressLabel_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QPointer<PrintPreviewFrame> printPreview_;
    CustomerBox *customerBox_ = nullptr;
};

} // namespace pixtally
