#include "gui/main_window.h"

#include "common/diagnostics.h"
#include "common/file_names.h"
#include "gui/about_dialog.h"
#include "gui/calculator_page.h"
#include "gui/controls/flat_button.h"
#include "gui/controls/tab_host.h"
#include "gui/controls/theme_icon.h"
#include "gui/customer_box.h"
#include "gui/customer_dialog.h"
#include "gui/desktop_actions.h"
#include "gui/dialog_prompter.h"
#include "gui/focus_areas.h"
#include "gui/job_keeper.h"
#include "gui/list_history.h"
#include "gui/preview_widget.h"
#include "gui/print_preview_frame.h"
#include "gui/quote_command_texts.h"
#include "gui/quote_commands.h"
#include "gui/result_list_view.h"
#include "gui/scan_page.h"
#include "gui/settings_dialog.h"
#include "gui/settings_followers.h"
#include "gui/thumbnail_page.h"
#include "gui/window_actions.h"
#include "measure/image_properties.h"
#include "output/copied_rows.h"
#include "output/quote_pages.h"
#include "results/list_file.h"
#include "results/row_arithmetic.h"
#include "results/row_editing.h"
#include "results/row_merging.h"
#include "scan/folder_scan.h"
#include "scan/scan_to_table.h"
#include "settings/config_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace pixtally {

namespace {

// A new window fits a 1366×768 screen and the screen it opens on.
QSize DefaultWindowSize(const QWidget *window)
{
    QSize size(1240, 680);
    if (const QScreen *screen = window->screen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    return size;
}

} // namespace

MainWindow::MainWindow(const QString &startupPath, std::unique_ptr<Prompter> prompter, QWidget *parent)
    : QWidget(parent), prompter_(std::make_unique<WindowPrompter>(
                           prompter ? std::move(prompter) : std::make_unique<DialogPrompter>(this)))
{
    setWindowTitle(tr("Velmor图片尺寸统计工具 %1").arg(QStringLiteral(PIXTALLY_VERSION)));
    setAcceptDrops(true);

    settings_ = new LiveSettings(ProfileStore(), this);
    table_ = std::make_unique<ResultTable>(settings_->values());
    connect(table_.get(), &ResultTable::totalsChanged, this, &MainWindow::showTotals);
    actions_ = new WindowActions(this);

    // Made in the order the keyboard's Tab visits them: the toolbar, the
    // pages, the unit price row, the list.
    QWidget *toolbar = buildToolbar();
    unitPriceBox_ = new QLineEdit(kStartingUnitPrice);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("pagesAndList"));
    splitter_->setChildrenCollapsible(false);
    tabHost_ = new TabHost(splitter_);
    tabHost_->setObjectName(QStringLiteral("tabHost"));
    scanPage_ = new ScanPage(*prompter_, tabHost_);
    history_ = new ListHistory(
        *table_, *settings_, [this] { return jobFields(); },
        [this](const JobFields &fields) { showJobFields(fields); }, this);
    connectScanSteps();
    // The tab captions keep their trailing blanks: they widen the tabs.
    tabHost_->addTab(scanPage_, tr("扫描图片文件夹     "),
                     ThemeIcon("folder-open", QStyle::SP_DirOpenIcon, this));
    connect(scanPage_, &ScanPage::statusChanged, this,
            [this](const QString &status) { statusLabel_->setText(status); });
    connect(scanPage_, &ScanPage::scanningChanged, this, &MainWindow::onScanningChanged);
    connect(scanPage_, &ScanPage::progressChanged, this, &MainWindow::onScanProgress);

    thumbnailPage_ = new ThumbnailPage(*table_, settings(), tabHost_);
    thumbnailPage_->setObjectName(QStringLiteral("thumbnailPage"));
    connectThumbnailSteps();
    tabHost_->addTab(thumbnailPage_, tr("根据缩略图选择图片 "),
                     ThemeIcon("image-x-generic", QStyle::SP_FileDialogContentsView, this));
    connect(thumbnailPage_, &ThumbnailPage::showThumbnailsToggled, this,
            [this](bool show) { settings_->setShowThumbnails(show); });
    // Both pages price the rows they add with the unit price as it stands.
    scanPage_->setUnitPrice(unitPriceBox_->text());
    thumbnailPage_->setUnitPrice(unitPriceBox_->text());
    connect(unitPriceBox_, &QLineEdit::textChanged, scanPage_, &ScanPage::setUnitPrice);
    connect(unitPriceBox_, &QLineEdit::textChanged, thumbnailPage_, &ThumbnailPage::setUnitPrice);
    calculatorPage_ = new CalculatorPage(tabHost_);
    calculatorPage_->setObjectName(QStringLiteral("calculatorPage"));
    tabHost_->addTab(calculatorPage_, tr("尺寸价格计算器         "),
                     ThemeIcon("accessories-calculator", QStyle::SP_FileDialogInfoView, this));

    auto *listPart = new QWidget(splitter_);
    QWidget *totalsRow = buildTotalsRow(listPart);
    list_ = new ResultListView(listPart);
    list_->setObjectName(QStringLiteral("resultList"));
    list_->setResultTable(table_.get());
    list_->addActions(actions_->listKeys());
    // 复制 and 删除 need selected rows.
    const auto followSelection = [this] {
        const bool any = list_->selectionModel()->hasSelection();
        actions_->copyRows->setEnabled(any);
        actions_->deleteRows->setEnabled(any);
    };
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, followSelection);
    connect(table_.get(), &QAbstractItemModel::modelReset, this, followSelection);
    connect(table_.get(), &QAbstractItemModel::rowsRemoved, this, followSelection);
    followSelection();
    connect(list_, &ResultListView::rowClicked, this, &MainWindow::onRowClicked);
    connect(list_, &ResultListView::contextMenuRequested, this, &MainWindow::onListContextMenu);
    list_->setCellEditStore([this](int row, int column, const QString &text) {
        history_->run(tr("修改"), ListHistory::TableOnly,
                      [&] { StoreCellEdit(*table_, row, column, text, settings()); });
    });

    preview_ = new PreviewWidget(listPart);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->hide();

    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(6);
    listRow->addWidget(preview_);
    listRow->addWidget(list_, 1);
    auto *listLayout = new QVBoxLayout(listPart);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(6);
    listLayout->addWidget(totalsRow);
    listLayout->addLayout(listRow, 1);

    // The tab pages and the list share the window's extra height half and
    // half until the operator moves the split.
    splitter_->addWidget(tabHost_);
    splitter_->addWidget(listPart);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(toolbar);
    layout->addWidget(splitter_, 1);
    layout->addWidget(buildStatusRow());

    connectActions();
    connectSettings();
    actions_->keepWindowKeysFrom({noteBox_, customerBox_->lineEdit(), scanPage_->folderBox(), unitPriceBox_});
    loadSettings();
    customerBox_->fill();
    showTotals(table_->totals());
    placeWindow();

    keeper_ = new JobKeeper(
        *prompter_, *table_, [this] { return jobFields(); }, [this] { return list_->columnWidths(); }, this);
    connect(keeper_, &JobKeeper::protectionLost, this, &MainWindow::onProtectionLost);
    connect(keeper_, &JobKeeper::protectionRestored, protectionWarning_, &QWidget::hide);
    watchJobChanges();
    focusAreas_ = new FocusAreas(this, {{toolbar, [this] { return noteBox_; }},
                                        {tabHost_, [this] { return tabHost_->currentPage(); }},
                                        {listPart, [this] { return list_; }}});

    // Once the window is up: first the lists of windows that died, then a
    // list file given at start is imported as 导入清单 imports it; anything
    // else is scanned, exactly as if the operator had typed the folder and
    // pressed 开始扫描.
    const bool scanAtStart =
        !startupPath.isEmpty() && !(IsListFilePath(startupPath) && !IsFolder(EncodeFileName(startupPath)));
    if (scanAtStart)
        scanPage_->setFolderText(startupPath);
    QTimer::singleShot(0, this, [this, startupPath, scanAtStart] {
        keeper_->offerOrphans([this](JobState job) {
            history_->run(tr("恢复清单"), ListHistory::Fields, [this, &job] { showJob(std::move(job)); });
        });
        if (scanAtStart)
            scanPage_->startScan();
        else if (!startupPath.isEmpty())
            history_->run(tr("导入清单"), ListHistory::Fields, [this, startupPath] {
                if (std::optional<JobState> job =
                        ImportListFile(*prompter_, table_->rowCount() > 0, startupPath))
                    showJob(std::move(*job));
            });
    });
}

// Every change of the job reaches the recovery file.
void MainWindow::watchJobChanges()
{
    const auto changed = [this] { keeper_->markChanged(); };
    connect(table_.get(), &QAbstractItemModel::dataChanged, keeper_, changed);
    connect(table_.get(), &QAbstractItemModel::rowsInserted, keeper_,
            [this](const QModelIndex &, int, int last) {
                if (last == table_->rowCount() - 1)
                    keeper_->markRowsAppended();
                else
                    keeper_->markChanged();
            });
    connect(table_.get(), &QAbstractItemModel::rowsRemoved, keeper_, changed);
    connect(table_.get(), &QAbstractItemModel::modelReset, keeper_, changed);
    connect(table_.get(), &ResultTable::totalsChanged, keeper_, changed);
    connect(unitPriceBox_, &QLineEdit::textChanged, keeper_, changed);
    connect(noteBox_, &QLineEdit::textChanged, keeper_, changed);
    connect(customerBox_, &QComboBox::editTextChanged, keeper_, changed);
}

MainWindow::~MainWindow()
{
    // A window that goes without being closed (the program told to quit)
    // keeps its list all the same.
    (void)keeper_->keepAndRetire();
    if (printPreview_) {
        printPreview_->forgetMainWindow();
        delete printPreview_;
    }
    // Also when the program ends without the window being closed (the
    // session ends, the application is told to quit).
    saveWindowSettings();
}

void MainWindow::saveWindowSettings()
{
    if (windowSettingsSaved_)
        return;
    windowSettingsSaved_ = true;
    settings_->saveWindow(list_->columnWidths(), WindowPlacement{saveGeometry(), splitter_->saveState()});
}

// Where the window was when it last closed, kept on a screen that is still
// there; else a size that fits the screen.
void MainWindow::placeWindow()
{
    const WindowPlacement &placement = settings_->values().windowPlacement;
    if (placement.geometry.isEmpty() || !restoreGeometry(placement.geometry))
        resize(DefaultWindowSize(this));
    if (!placement.split.isEmpty())
        splitter_->restoreState(placement.split);
}

void MainWindow::showMergeOptions()
{
    actions_->mergeSameSize->setChecked(settings_->values().mergeSameSize);
    actions_->mergeWithinFolder->setChecked(settings_->values().mergeWithinFolder);
}

void MainWindow::loadSettings()
{
    settings_->reload();
    list_->setColumnWidths(settings_->values().columnWidths);
    table_->applyUnitHeadings();
    showMergeOptions();
    thumbnailPage_->setShowThumbnails(settings_->values().showThumbnails);
}

QString MainWindow::unitPriceText() const
{
    return unitPriceBox_->text();
}

QString MainWindow::statusText() const
{
    return statusLabel_->text();
}

QString MainWindow::protectionWarning() const
{
    return protectionWarning_->isVisible() ? protectionWarning_->text() : QString();
}

PrintPreviewFrame *MainWindow::printPreview() const
{
    return printPreview_.data();
}

bool MainWindow::isPreviewOn() const
{
    return previewSwitch_->isChecked();
}

void MainWindow::showTotals(const Totals &totals)
{
    filesLabel_->setText(totals.files);
    areaLabel_->setText(totals.area);
    amountLabel_->setText(totals.amount);
}

void MainWindow::connectActions()
{
    const WindowActions &a = *actions_;
    // Commands on the list store a running cell edit first.
    const auto onList = [this](QAction *action, void (MainWindow::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] {
            list_->commitCellEdit();
            (this->*command)();
        });
    };
    const auto onQuote = [this](QAction *action, void (*command)(Prompter &, const Quote &)) {
        connect(action, &QAction::triggered, this, [this, command] {
            list_->commitCellEdit();
            command(*prompter_, currentQuote());
        });
    };
    onList(a.settings, &MainWindow::showSettingsDialog);
    onQuote(a.exportText, &ExportText);
    onQuote(a.exportExcel, &ExportExcel);
    onQuote(a.saveList, &SaveList);
    onList(a.print, &MainWindow::openPrintPreview);
    onList(a.deleteRows, &MainWindow::deleteSelectedRows);
    onList(a.clearTable, &MainWindow::clearTable);
    onList(a.blankRow, &MainWindow::addBlankRow);
    onList(a.copyRows, &MainWindow::copySelectedRows);
    connect(a.applyToSelectedRows, &QAction::triggered, this, [this] {
        list_->commitCellEdit();
        history_->run(tr("应用单价"), ListHistory::TableOnly, [this] {
            ApplyPriceToSelectedRows(*table_, list_->selectedRowPositions(), unitPriceText(),
                                     settings().amountDecimals);
        });
    });
    connect(a.applyToAllRows, &QAction::triggered, this, [this] {
        list_->commitCellEdit();
        history_->run(tr("应用单价"), ListHistory::TableOnly,
                      [this] { ApplyPriceToAllRows(*table_, unitPriceText(), settings().amountDecimals); });
    });
    connect(a.importList, &QAction::triggered, this, [this] {
        list_->commitCellEdit();
        noteFocusBeforeLongStep();
        history_->run(tr("导入清单"), ListHistory::Fields, [this] {
            if (std::optional<JobState> job = ImportList(*prompter_, table_->rowCount() > 0)) {
                showJob(std::move(*job));
                focusListAfterLongStep();
            }
        });
    });
    connect(a.restoreKeptList, &QAction::triggered, this, [this] {
        list_->commitCellEdit();
        noteFocusBeforeLongStep();
        history_->run(tr("恢复清单"), ListHistory::Fields, [this] {
            if (std::optional<JobState> job = RestoreKeptList(*prompter_, table_->rowCount() > 0)) {
                showJob(std::move(*job));
                focusListAfterLongStep();
            }
        });
    });
    connect(a.mergeSameSize, &QAction::triggered, this, [this] { toggleMergeOption(true); });
    connect(a.mergeWithinFolder, &QAction::triggered, this, [this] { toggleMergeOption(false); });
    connect(a.visitHomePage, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(HomePageUrl())); });
    connect(a.about, &QAction::triggered, this, &MainWindow::showAbout);
    // They change no rows, so they work while a scan runs.
    connect(a.openFile, &QAction::triggered, this, [this] { openSelectedFile(false); });
    connect(a.openFileFolder, &QAction::triggered, this, [this] { openSelectedFile(true); });
    connect(a.startScan, &QAction::triggered, this, [this] {
        tabHost_->setCurrentPage(scanPage_);
        scanPage_->startScan();
    });
    connect(a.stopScan, &QAction::triggered, scanPage_, &ScanPage::stopScan);
    connect(a.nextPage, &QAction::triggered, this, [this] { turnPage(1); });
    connect(a.previousPage, &QAction::triggered, this, [this] { turnPage(-1); });
    connect(a.quit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::deleteSelectedRows()
{
    history_->run(tr("删除"), ListHistory::TableOnly,
                  [this] { DeleteSelectedRows(*table_, list_->selectedRowPositions()); });
}

void MainWindow::clearTable()
{
    previewPath_.clear();
    preview_->setImagePath(QString());
    history_->run(tr("清空"), ListHistory::ScanTime, [this] {
        ClearTable(*table_);
        setScanTime(QDateTime());
    });
}

void MainWindow::addBlankRow()
{
    int row = -1;
    history_->run(tr("添加空行"), ListHistory::TableOnly,
                  [this, &row] { row = AddBlankRow(*table_, unitPriceText()); });
    list_->scrollTo(table_->index(row, 0), QAbstractItemView::EnsureVisible);
}

// The selected rows as cells for spreadsheets and as a table for mail.
void MainWindow::copySelectedRows()
{
    const QList<int> rows = list_->selectedRowPositions();
    if (rows.isEmpty())
        return;
    const CopiedRows copied = CopyRows(*table_, list_->columnWidths(), rows);
    auto *mime = new QMimeData;
    mime->setText(copied.tabSeparated);
    mime->setHtml(copied.html);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void MainWindow::openSelectedFile(bool showFolder)
{
    const int row = list_->firstSelectedRow();
    if (row < 0)
        return;
    const QString path = ImageFilePath(table_->row(row));
    // A row typed by hand, a file moved away since, or a name whose bytes
    // are neither UTF-8 nor GB18030 and no longer found: the desktop would
    // fail without a word.
    if (!IsRegularFile(path)) {
        prompter_->showError(NoticeTitle(), tr("无法打开文件：%1").arg(path));
        return;
    }
    if (showFolder)
        ShowInFileManager(path);
    else
        OpenWithDesktop(path);
}

void MainWindow::showAbout()
{
    auto *about = new AboutDialog(this);
    about->setObjectName(QStringLiteral("aboutDialog"));
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

// The menu's switches: a click turns one on (and the other off) or off.
// What each setting touches in the window, whoever changes it.
void MainWindow::connectSettings()
{
    FollowSettings(*settings_, *table_, *list_);
    connect(settings_, &LiveSettings::mergeOptionsChanged, this, &MainWindow::showMergeOptions);
    connect(settings_, &LiveSettings::saveFailed, this,
            [this](const QString &message) { prompter_->tellSettingsNotSaved(message); });
}

void MainWindow::toggleMergeOption(bool sameSize)
{
    Settings toggled = settings_->values();
    ToggleMergeOption(toggled, sameSize ? MergeOption::SameSize : MergeOption::WithinFolder);
    settings_->setMergeOptions(toggled.mergeSameSize, toggled.mergeWithinFolder);
}

void MainWindow::turnPage(int step)
{
    const int count = tabHost_->count();
    tabHost_->setCurrentPage(tabHost_->pageAt((tabHost_->currentIndex() + step + count) % count));
}

JobFields MainWindow::jobFields() const
{
    return JobFields{unitPriceBox_->text(), customerBox_->customerText(), noteBox_->text(), scanTime_};
}

void MainWindow::showJobFields(const JobFields &fields)
{
    unitPriceBox_->setText(fields.unitPrice);
    customerBox_->setCustomerText(fields.customer);
    noteBox_->setText(fields.note);
    setScanTime(fields.scanTime);
}

void MainWindow::setScanTime(const QDateTime &time)
{
    if (time == scanTime_)
        return;
    scanTime_ = time;
    keeper_->markChanged();
}

JobState MainWindow::currentJob() const
{
    return keeper_->currentJob();
}

Quote MainWindow::currentQuote() const
{
    return Quote{currentJob(), table_->columnHeadings(), PrintSettingsOf(settings_->values())};
}

void MainWindow::showJob(JobState job)
{
    showJobFields(job.fields());
    list_->setColumnWidths(job.list.widths);
    ShowListFile(*table_, std::move(job.list));
}

void MainWindow::editCustomers()
{
    CustomerDialog dialog(*prompter_, CustomerStore(), this);
    dialog.setObjectName(QStringLiteral("customerDialog"));
    dialog.exec();
    customerBox_->fill();
}

void MainWindow::showSettingsDialog()
{
    // The rows, headings and widths follow the dialog's choices while it is
    // open; the alert marks its switch and threshold once it has closed.
    history_->begin(tr("更改设置"), ListHistory::UnitDecimals);
    SettingsDialog dialog(
        *settings_, [this] { return list_->columnWidths(); }, QCoreApplication::applicationFilePath(), this);
    dialog.setObjectName(QStringLiteral("settingsDialog"));
    dialog.exec();
    history_->endIfRowsOrUnitChanged();
}

// The quote on paper, through a preview that hides this window while it is
// open.
void MainWindow::openPrintPreview()
{
    if (printPreview_)
        return;
    printPreview_ = new PrintPreviewFrame(BuildPrintJob(currentQuote()), this, *prompter_);
    printPreview_->open();
}

void MainWindow::onRowClicked(int row)
{
    if (row < 0)
        return;
    previewPath_ = ImageFilePath(table_->row(row));
    if (tabHost_->currentPage() == thumbnailPage_)
        thumbnailPage_->selectFile(previewPath_);
    if (isPreviewOn())
        preview_->setImagePath(previewPath_);
}

void MainWindow::onListContextMenu(int row, const QPoint &globalPos)
{
    const WindowActions &a = *actions_;
    a.openFile->setEnabled(row >= 0);
    a.openFileFolder->setEnabled(row >= 0);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    menu.addActions({history_->undoAction(), history_->redoAction()});
    menu.addSeparator();
    menu.addActions({a.copyRows, a.deleteRows});
    menu.addSeparator();
    menu.addActions({a.openFile, a.openFileFolder});
    menu.exec(globalPos);
    // Off a row they were only greyed for this menu.
    a.openFile->setEnabled(true);
    a.openFileFolder->setEnabled(true);
}

// Picking a customer puts their price in the box and prices every row: one
// step that takes back the rows, the price box and the customer's name.
void MainWindow::priceRowsForCustomer(const QString &price, const QString &previousText)
{
    list_->commitCellEdit();
    // The picked name is in the box by now; the step puts back what was there.
    JobFields before = jobFields();
    before.customer = previousText;
    history_->begin(tr("选择客户"), ListHistory::Fields, before);
    unitPriceBox_->setText(price);
    ApplyPriceToAllRows(*table_, unitPriceText(), settings().amountDecimals);
    history_->end();
}

// A scan is one step: every slice of rows it adds and the merge at its end
// (also the merge alone when the operator declines to scan a folder again).
// A scan that added rows ends at the list's new scan time.
void MainWindow::connectScanSteps()
{
    FolderScan &scan = scanPage_->folderScan();
    connect(&scan, &FolderScan::imagesMeasured, this,
            [this](const QList<ScannedImage> &images, const QString &priceText) {
                beginScanStep();
                scanStepAddedRows_ = scanStepAddedRows_ || !images.isEmpty();
                AppendScannedImages(*table_, images, priceText, settings());
            });
    connect(&scan, &FolderScan::batchFinished, this, [this] {
        beginScanStep();
        FinishBatch(*table_, settings());
        if (scanStepAddedRows_)
            setScanTime(QDateTime::currentDateTime());
        scanStepOpen_ = false;
        history_->end();
    });
}

void MainWindow::beginScanStep()
{
    if (scanStepOpen_)
        return;
    scanStepOpen_ = true;
    scanStepAddedRows_ = false;
    history_->begin(tr("扫描"), ListHistory::ScanTime);
}

// Pictures added from the thumbnails are one step, and their adding is the
// list's new scan time.
void MainWindow::connectThumbnailSteps()
{
    connect(thumbnailPage_, &ThumbnailPage::aboutToAddImages, this,
            [this] { history_->begin(tr("添加图片"), ListHistory::ScanTime); });
    connect(thumbnailPage_, &ThumbnailPage::imagesAdded, this, [this](int rows) {
        if (rows > 0)
            setScanTime(QDateTime::currentDateTime());
        history_->end();
    });
}

void MainWindow::setPreviewOn(bool on)
{
    if (!on)
        previewPath_.clear();
    preview_->setImagePath(previewPath_);
    preview_->setVisible(on);
    if (on)
        preview_->setFixedWidth(width() / 6);
}

void MainWindow::onScanningChanged(bool scanning)
{
    // Everything that changes or reads the whole list waits for the scan.
    history_->setBlocked(scanning);
    actions_->setScanning(scanning);
    customerBox_->setEnabled(!scanning);
    thumbnailPage_->setAddingEnabled(!scanning);
    list_->setCellEditingAllowed(!scanning);
    progressBar_->setVisible(scanning);
    progressBar_->setRange(0, 0);
    if (scanning) {
        noteFocusBeforeLongStep();
    } else {
        progressLabel_->clear();
        focusListAfterLongStep();
    }
}

void MainWindow::noteFocusBeforeLongStep()
{
    focusBeforeLongStep_ = QApplication::focusWidget();
}

void MainWindow::focusListAfterLongStep()
{
    if (QApplication::focusWidget() != focusBeforeLongStep_ || table_->rowCount() == 0)
        return;
    list_->setFocus(Qt::OtherFocusReason);
    list_->selectionModel()->setCurrentIndex(table_->index(0, 0), QItemSelectionModel::NoUpdate);
}

// The list is not safe from a crash: said once a spell, and shown beside
// the status until a write succeeds again.
void MainWindow::onProtectionLost(const QString &message)
{
    protectionWarning_->setText(tr("恢复文件无法写入，程序意外退出时当前清单可能会丢失"));
    protectionWarning_->setToolTip(message);
    protectionWarning_->show();
    prompter_->showError(NoticeTitle(), message);
}

void MainWindow::onScanProgress(const ScanProgress &progress, int rowsAdded)
{
    progressBar_->setRange(0, qMax(progress.filesSeen, 1));
    progressBar_->setValue(progress.filesMeasured);
    progressLabel_->setText(tr("%1 个文件夹，%2 个文件，已添加 %3 行")
                                .arg(progress.foldersSeen)
                                .arg(progress.filesSeen)
                                .arg(rowsAdded));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    list_->commitCellEdit();
    saveWindowSettings();
    // Closing asks nothing; the list is kept among the kept lists. When it
    // cannot be, the operator may stay and save it elsewhere; closing all
    // the same leaves the recovery file, which the next start offers.
    if (const std::optional<FileError> error = keeper_->keepAndRetire()) {
        if (!prompter_->askYesNo(NoticeTitle(), LastListNotKeptQuestion(error->message()))) {
            windowSettingsSaved_ = false; // stored again when the window does close
            event->ignore();
            return;
        }
    }
    event->accept();
}

void MainWindow::endSession()
{
    if (ending_)
        return;
    ending_ = true;
    // Nobody is there to answer: whatever goes wrong from here on is said on
    // standard error and in the session log, never in a dialog.
    prompter_->endShowing();
    // The list first, before anything that could go wrong or wait. When it
    // cannot be kept, its recovery file stays for the next start to offer.
    list_->commitCellEdit();
    if (const std::optional<FileError> error = keeper_->keepAndRetire())
        prompter_->showError(NoticeTitle(), error->message());
    // Innermost first: a question asked from within a dialog goes before it.
    QList<QDialog *> dialogs = findChildren<QDialog *>();
    std::reverse(dialogs.begin(), dialogs.end());
    for (QDialog *dialog : std::as_const(dialogs)) {
        if (auto *customers = qobject_cast<CustomerDialog *>(dialog))
            customers->storeAndCloseWithoutAsking();
        else if (dialog->isVisible())
            dialog->done(QDialog::Rejected); // the settings dialog saves as it closes
    }
    saveWindowSettings();
    // Every event loop ends, the dialogs' too, and none starts any more.
    QCoreApplication::exit(0);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (preview_->isVisible())
        preview_->setFixedWidth(width() / 6);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!scanPage_->isScanning() && !urls.isEmpty() && urls.first().isLocalFile() &&
        IsFolder(EncodeFileName(FileNameFromUrl(urls.first()))))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    // From the URL's bytes: a folder with a GBK name keeps its name.
    const QString folder = FileNameFromUrl(urls.first());
    if (!IsFolder(EncodeFileName(folder)) || scanPage_->isScanning())
        return;
    event->acceptProposedAction();
    tabHost_->setCurrentPage(scanPage_);
    scanPage_->setFolderText(folder);
    scanPage_->startScan();
}

} // namespace pixtally
