#include "gui/main_window.h"

#include "acquire/folder_scan.h"
#include "acquire/scanned_rows.h"
#include "common/file_names.h"
#include "gui/about_dialog.h"
#include "gui/calculator_page.h"
#include "gui/controls/flat_button.h"
#include "gui/controls/menu_button.h"
#include "gui/controls/tab_host.h"
#include "gui/customer_box.h"
#include "gui/customer_dialog.h"
#include "gui/desktop_actions.h"
#include "gui/dialog_prompter.h"
#include "gui/job_keeper.h"
#include "gui/list_history.h"
#include "gui/preview_widget.h"
#include "gui/print_preview_frame.h"
#include "gui/quote_commands.h"
#include "gui/result_list_view.h"
#include "gui/scan_page.h"
#include "gui/settings_dialog.h"
#include "gui/thumbnail_page.h"
#include "measure/image_properties.h"
#include "output/print_job_builder.h"
#include "results/list_file.h"
#include "results/row_arithmetic.h"
#include "results/row_editing.h"
#include "results/row_merging.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace pixtally {

namespace {

QLabel *BoldBlueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    return label;
}

// The tab captions keep their trailing blanks: they widen the tabs.
const QString kScanTabCaption = QStringLiteral("扫描图片文件夹     ");
const QString kThumbnailTabCaption = QStringLiteral("根据缩略图选择图片 ");
const QString kCalculatorTabCaption = QStringLiteral("尺寸价格计算器         ");

} // namespace

MainWindow::MainWindow(const QString &startupPath, std::unique_ptr<Prompter> prompter, QWidget *parent)
    : QWidget(parent), prompter_(std::move(prompter))
{
    if (!prompter_)
        prompter_ = std::make_unique<DialogPrompter>(this);
    setWindowTitle(QStringLiteral("Velmor图片尺寸统计工具 1.8"));
    setAcceptDrops(true);

    table_ = std::make_unique<ResultTable>(settings_);
    connect(table_.get(), &ResultTable::totalsChanged, this, &MainWindow::showTotals);

    QWidget *toolbar = buildToolbar();
    QWidget *totalsRow = buildTotalsRow();

    tabHost_ = new TabHost(this);
    tabHost_->setObjectName(QStringLiteral("tabHost"));
    scanPage_ = new ScanPage(*prompter_, *unitPriceBox_, tabHost_);
    history_ = new ListHistory(
        *table_, settings_,
        [this] {
            return JobBoxes{unitPriceBox_->text(), customerBox_->customerText(), noteBox_->text()};
        },
        [this](const JobBoxes &boxes) {
            unitPriceBox_->setText(boxes.unitPrice);
            customerBox_->setCustomerText(boxes.customer);
            noteBox_->setText(boxes.note);
        },
        this);
    connectScanSteps();
    tabHost_->addTab(scanPage_, kScanTabCaption, ThemeIcon("folder-open", QStyle::SP_DirOpenIcon, this));
    connect(scanPage_, &ScanPage::statusChanged, this,
            [this](const QString &status) { statusLabel_->setText(status); });
    connect(scanPage_, &ScanPage::scanningChanged, this, &MainWindow::onScanningChanged);
    connect(scanPage_, &ScanPage::progressChanged, this, &MainWindow::onScanProgress);

    thumbnailPage_ = new ThumbnailPage(*table_, *unitPriceBox_, tabHost_);
    thumbnailPage_->setObjectName(QStringLiteral("thumbnailPage"));
    connect(thumbnailPage_, &ThumbnailPage::aboutToAddImages, this,
            [this] { history_->begin(QStringLiteral("添加图片"), ListHistory::TableOnly); });
    connect(thumbnailPage_, &ThumbnailPage::imagesAdded, history_, &ListHistory::end);
    tabHost_->addTab(thumbnailPage_, kThumbnailTabCaption,
                     ThemeIcon("image-x-generic", QStyle::SP_FileDialogContentsView, this));
    connect(thumbnailPage_, &ThumbnailPage::showThumbnailsToggled, this,
            [this](bool show) { settings_.showThumbnails = show; });
    calculatorPage_ = new CalculatorPage(tabHost_);
    calculatorPage_->setObjectName(QStringLiteral("calculatorPage"));
    tabHost_->addTab(calculatorPage_, kCalculatorTabCaption,
                     ThemeIcon("accessories-calculator", QStyle::SP_FileDialogInfoView, this));

    list_ = new ResultListView(this);
    list_->setObjectName(QStringLiteral("resultList"));
    list_->setResultTable(table_.get());
    connect(list_, &ResultListView::rowClicked, this, &MainWindow::onRowClicked);
    connect(list_, &ResultListView::contextMenuRequested, this, &MainWindow::onListContextMenu);
    list_->setCellEditStep([this](const std::function<void()> &store) {
        history_->run(QStringLiteral("修改"), ListHistory::TableOnly, store);
    });

    preview_ = new PreviewWidget(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->hide();

    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(6);
    listRow->addWidget(preview_);
    listRow->addWidget(list_, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(toolbar);
    // The tab pages and the list share the window's extra height half and half.
    layout->addWidget(tabHost_, 1);
    layout->addWidget(totalsRow);
    layout->addLayout(listRow, 1);
    layout->addWidget(buildStatusRow());

    for (MenuButton *button : {exportButton_, mergeButton_, applyButton_, saveButton_, helpButton_}) {
        connect(button, &MenuButton::actionChosen, this,
                [this](QAction *action) { runCommand(Command(action->data().toInt())); });
    }

    loadSettings();
    customerBox_->fill();
    showTotals(table_->totals());
    resize(1000, 640);
    qApp->installEventFilter(this);

    keeper_ = new JobKeeper(
        *prompter_, *table_, [this](bool withRows) { return CurrentJob(quoteWindow(), withRows); }, this);
    watchJobChanges();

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
            history_->run(QStringLiteral("恢复清单"), ListHistory::Boxes,
                          [this, &job] { ShowJob(quoteWindow(), std::move(job)); });
        });
        if (scanAtStart)
            scanPage_->startScan();
        else if (!startupPath.isEmpty())
            history_->run(QStringLiteral("导入清单"), ListHistory::Boxes,
                          [this, startupPath] { ImportListFile(quoteWindow(), startupPath); });
    });
}

// Every change of the job reaches the recovery file.
void MainWindow::watchJobChanges()
{
    const auto changed = [this] { keeper_->noteChange(); };
    connect(table_.get(), &QAbstractItemModel::dataChanged, keeper_, changed);
    connect(table_.get(), &QAbstractItemModel::rowsInserted, keeper_,
            [this](const QModelIndex &, int, int last) {
                if (last == table_->rowCount() - 1)
                    keeper_->noteRowsAppended();
                else
                    keeper_->noteChange();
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
    qApp->removeEventFilter(this);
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
    SaveWindowSettings(list_->columnWidths(), settings_.showThumbnails);
}

QMenu *MainWindow::commandMenu(const QList<std::pair<Command, QString>> &items)
{
    auto *menu = new QMenu(this);
    for (const auto &[command, text] : items) {
        QAction *action = menu->addAction(text);
        action->setData(int(command));
    }
    return menu;
}

void MainWindow::showMergeOptions()
{
    mergeSameSizeAction_->setChecked(settings_.mergeSameSize);
    mergeWithinFolderAction_->setChecked(settings_.mergeWithinFolder);
}

QWidget *MainWindow::buildToolbar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    settingsButton_ = new FlatButton(ThemeIcon("preferences-system", QStyle::SP_FileDialogDetailedView, this),
                                     QStringLiteral("设置"), bar);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    connect(settingsButton_, &FlatButton::clicked, this, [this] { runCommand(Command::Settings); });

    exportButton_ = new MenuButton(ThemeIcon("document-export", QStyle::SP_DialogSaveButton, this),
                                   QStringLiteral("导出"), bar);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    exportButton_->setDropDownMenu(
        commandMenu({{Command::ExportText, QStringLiteral("导出数据为txt文件")},
                     {Command::ExportExcel, QStringLiteral("导出数据为Excel文件")}}));

    mergeButton_ = new MenuButton(ThemeIcon("view-sort", QStyle::SP_FileDialogListView, this),
                                  QStringLiteral("合并"), bar);
    mergeButton_->setObjectName(QStringLiteral("mergeButton"));
    QMenu *mergeMenu = commandMenu({{Command::MergeSameSize, QStringLiteral("尺寸相同合并数量")},
                                    {Command::MergeSameFolder, QStringLiteral("仅合并路同路径下的文件")}});
    mergeSameSizeAction_ = mergeMenu->actions().at(0);
    mergeWithinFolderAction_ = mergeMenu->actions().at(1);
    mergeSameSizeAction_->setCheckable(true);
    mergeWithinFolderAction_->setCheckable(true);
    mergeButton_->setDropDownMenu(mergeMenu);

    printButton_ =
        new FlatButton(ThemeIcon("document-print", QStyle::SP_FileIcon, this), QStringLiteral("打印"), bar);
    printButton_->setObjectName(QStringLiteral("printButton"));
    connect(printButton_, &FlatButton::clicked, this, [this] { runCommand(Command::Print); });

    auto *noteLabel = new QLabel(QStringLiteral(" 备注"), bar);
    noteBox_ = new QLineEdit(bar);
    noteBox_->setObjectName(QStringLiteral("noteBox"));
    noteBox_->setMinimumWidth(160);

    auto *separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    auto *customerLabel = new QLabel(QStringLiteral("客户"), bar);
    customerBox_ = new CustomerBox(CustomerStore(), bar);
    customerBox_->setObjectName(QStringLiteral("customerBox"));
    customerBox_->setMinimumWidth(140);
    connect(customerBox_, &CustomerBox::customerPicked, this, &MainWindow::priceRowsForCustomer);
    connect(customerBox_, &CustomerBox::addCustomerChosen, this, &MainWindow::editCustomers);

    helpButton_ =
        new MenuButton(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QStringLiteral("帮助"), bar);
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    helpButton_->setDropDownMenu(commandMenu(
        {{Command::VisitHomePage, QStringLiteral("访问主页")}, {Command::About, QStringLiteral("关于")}}));

    row->addWidget(settingsButton_);
    row->addWidget(exportButton_);
    row->addWidget(mergeButton_);
    row->addWidget(printButton_);
    row->addSpacing(8);
    row->addWidget(noteLabel);
    row->addWidget(noteBox_, 1);
    row->addWidget(separator);
    row->addWidget(customerLabel);
    row->addWidget(customerBox_);
    row->addStretch(2);
    row->addWidget(helpButton_);
    return bar;
}

QWidget *MainWindow::buildTotalsRow()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    unitPriceBox_ = new QLineEdit(kStartingUnitPrice, bar);
    unitPriceBox_->setObjectName(QStringLiteral("unitPriceBox"));
    unitPriceBox_->setAlignment(Qt::AlignCenter);
    QFont priceFont = unitPriceBox_->font();
    priceFont.setWeight(QFont::ExtraBold);
    unitPriceBox_->setFont(priceFont);
    QPalette pricePalette = unitPriceBox_->palette();
    pricePalette.setColor(QPalette::Text, QColor(0, 0, 255));
    unitPriceBox_->setPalette(pricePalette);
    unitPriceBox_->setFixedWidth(unitPriceBox_->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) +
                                 16);

    applyButton_ = new MenuButton(ThemeIcon("dialog-ok-apply", QStyle::SP_DialogApplyButton, this),
                                  QStringLiteral("应用"), bar);
    applyButton_->setObjectName(QStringLiteral("applyButton"));
    applyButton_->setDropDownMenu(commandMenu({{Command::ApplyToSelectedRows, QStringLiteral("应用于选中行")},
                                               {Command::ApplyToAllRows, QStringLiteral("应用于所有行")}}));

    filesLabel_ = BoldBlueLabel(QStringLiteral("0"), bar);
    filesLabel_->setObjectName(QStringLiteral("filesLabel"));
    areaLabel_ = BoldBlueLabel(QStringLiteral("0"), bar);
    areaLabel_->setObjectName(QStringLiteral("areaLabel"));
    amountLabel_ = BoldBlueLabel(QStringLiteral("0"), bar);
    amountLabel_->setObjectName(QStringLiteral("amountLabel"));

    previewSwitch_ = new QCheckBox(QStringLiteral("预览"), bar);
    previewSwitch_->setObjectName(QStringLiteral("previewSwitch"));
    connect(previewSwitch_, &QCheckBox::toggled, this, &MainWindow::setPreviewOn);

    saveButton_ = new MenuButton(ThemeIcon("document-save", QStyle::SP_DialogSaveButton, this),
                                 QStringLiteral("保存"), bar);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setDropDownMenu(commandMenu({{Command::SaveList, QStringLiteral("保存清单")},
                                              {Command::ImportList, QStringLiteral("导入清单")},
                                              {Command::RestoreLastList, QStringLiteral("恢复上次清单")}}));

    blankRowButton_ =
        new FlatButton(ThemeIcon("list-add", QStyle::SP_FileIcon, this), QStringLiteral("空行"), bar);
    blankRowButton_->setObjectName(QStringLiteral("blankRowButton"));
    connect(blankRowButton_, &FlatButton::clicked, this, [this] { runCommand(Command::BlankRow); });
    deleteButton_ =
        new FlatButton(ThemeIcon("edit-delete", QStyle::SP_TrashIcon, this), QStringLiteral("删除"), bar);
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    connect(deleteButton_, &FlatButton::clicked, this, [this] { runCommand(Command::DeleteRows); });
    clearButton_ = new FlatButton(ThemeIcon("edit-clear", QStyle::SP_DialogResetButton, this),
                                  QStringLiteral("清空"), bar);
    clearButton_->setObjectName(QStringLiteral("clearButton"));
    connect(clearButton_, &FlatButton::clicked, this, [this] { runCommand(Command::ClearTable); });

    row->addWidget(new QLabel(QStringLiteral("单价："), bar));
    row->addWidget(unitPriceBox_);
    row->addWidget(new QLabel(QStringLiteral("元/㎡"), bar));
    row->addWidget(applyButton_);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("扫描文件"), bar));
    row->addWidget(filesLabel_);
    row->addWidget(new QLabel(QStringLiteral("个，"), bar));
    row->addWidget(new QLabel(QStringLiteral("总面积"), bar));
    row->addWidget(areaLabel_);
    row->addWidget(new QLabel(QStringLiteral("㎡，"), bar));
    row->addWidget(new QLabel(QStringLiteral("总金额"), bar));
    row->addWidget(amountLabel_);
    row->addWidget(new QLabel(QStringLiteral("元"), bar));
    row->addSpacing(8);
    row->addWidget(previewSwitch_);
    row->addStretch(1);
    row->addWidget(saveButton_);
    row->addWidget(blankRowButton_);
    row->addWidget(deleteButton_);
    row->addWidget(clearButton_);
    return bar;
}

QWidget *MainWindow::buildStatusRow()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    statusLabel_ = new QLabel(QStringLiteral("状态：就绪"), bar);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("scanProgress"));
    progressBar_->setMaximumWidth(220);
    progressBar_->setMaximumHeight(statusLabel_->sizeHint().height());
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    progressLabel_ = new QLabel(bar);
    progressLabel_->setObjectName(QStringLiteral("progressLabel"));
    row->addWidget(statusLabel_);
    row->addSpacing(12);
    row->addWidget(progressBar_);
    row->addWidget(progressLabel_);
    row->addStretch(1);
    return bar;
}

void MainWindow::loadSettings()
{
    settings_ = LoadSettings();
    list_->setColumnWidths(settings_.columnWidths);
    table_->applyUnitHeadings();
    showMergeOptions();
    thumbnailPage_->setShowThumbnails(settings_.showThumbnails);
}

QString MainWindow::unitPriceText() const
{
    return unitPriceBox_->text();
}

QString MainWindow::statusText() const
{
    return statusLabel_->text();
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

void MainWindow::runCommand(Command command)
{
    const bool scanning = scanPage_->isScanning();
    switch (command) {
    case Command::MergeSameSize:
    case Command::MergeSameFolder:
        ToggleMergeOption(settings_, command == Command::MergeSameSize ? MergeOption::SameSize
                                                                       : MergeOption::WithinFolder);
        showMergeOptions();
        SaveMergeOptions(settings_);
        return;
    case Command::VisitHomePage:
        QDesktopServices::openUrl(QUrl(HomePageUrl()));
        return;
    case Command::About: {
        auto *about = new AboutDialog(this);
        about->setObjectName(QStringLiteral("aboutDialog"));
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->open();
        return;
    }
    case Command::OpenFile:
    case Command::OpenFileFolder: {
        // They change no rows, so they work while a scan runs.
        const int row = list_->firstSelectedRow();
        if (row < 0)
            return;
        const QString path = ImageFilePath(table_->row(row));
        // A row typed by hand, a file moved away since, or a name whose bytes
        // are neither UTF-8 nor GB18030 and no longer found: the desktop
        // would fail without a word.
        if (!IsRegularFile(path)) {
            prompter_->showError(QStringLiteral("提示"), QStringLiteral("无法打开文件：%1").arg(path));
            return;
        }
        if (command == Command::OpenFile)
            OpenWithDesktop(path);
        else
            ShowInFileManager(path);
        return;
    }
    default:
        break;
    }

    // Everything below changes rows, which a running scan is still adding.
    if (scanning)
        return;
    list_->commitCellEdit();
    switch (command) {
    case Command::DeleteRows:
        history_->run(QStringLiteral("删除"), ListHistory::TableOnly,
                      [this] { DeleteSelectedRows(*table_, list_->selectedRowPositions()); });
        break;
    case Command::ClearTable:
        previewPath_.clear();
        preview_->setImagePath(QString());
        history_->run(QStringLiteral("清空"), ListHistory::TableOnly, [this] { ClearTable(*table_); });
        break;
    case Command::BlankRow: {
        int row = -1;
        history_->run(QStringLiteral("添加空行"), ListHistory::TableOnly,
                      [this, &row] { row = AddBlankRow(*table_, unitPriceText()); });
        list_->scrollTo(table_->index(row, 0), QAbstractItemView::EnsureVisible);
        break;
    }
    case Command::ApplyToSelectedRows:
        history_->run(QStringLiteral("应用单价"), ListHistory::TableOnly, [this] {
            ApplyPriceToSelectedRows(*table_, list_->selectedRowPositions(), unitPriceText());
        });
        break;
    case Command::ApplyToAllRows:
        history_->run(QStringLiteral("应用单价"), ListHistory::TableOnly,
                      [this] { ApplyPriceToAllRows(*table_, unitPriceText()); });
        break;
    case Command::SaveList:
        SaveList(quoteWindow());
        break;
    case Command::ImportList:
        history_->run(QStringLiteral("导入清单"), ListHistory::Boxes, [this] { ImportList(quoteWindow()); });
        break;
    case Command::RestoreLastList:
        history_->run(QStringLiteral("恢复清单"), ListHistory::Boxes,
                      [this] { RestoreKeptList(quoteWindow()); });
        break;
    case Command::ExportText:
        ExportText(quoteWindow());
        break;
    case Command::ExportExcel:
        ExportExcel(quoteWindow());
        break;
    case Command::Settings:
        showSettingsDialog();
        break;
    case Command::Print:
        openPrintPreview();
        break;
    default:
        break;
    }
}

QuoteWindow MainWindow::quoteWindow()
{
    return QuoteWindow{*prompter_, *table_, *list_, *unitPriceBox_, *customerBox_, *noteBox_};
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
    // The dialog recomputes rows, headings and widths while it is open; the
    // alert marks follow its switch and threshold once it has closed.
    history_->begin(QStringLiteral("更改设置"), ListHistory::UnitDecimals);
    SettingsDialog dialog(settings_, *table_, *list_, QCoreApplication::applicationFilePath(), this);
    dialog.setObjectName(QStringLiteral("settingsDialog"));
    dialog.exec();
    table_->updateAlertMarks();
    history_->endIfUnitOrDecimalsChanged();
}

// The quote on paper, through a preview that hides this window while it is
// open.
void MainWindow::openPrintPreview()
{
    if (printPreview_)
        return;
    printPreview_ = new PrintPreviewFrame(
        BuildPrintJob(*table_, list_->columnWidths(), customerBox_->customerText(), noteBox_->text()), this,
        *prompter_);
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
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    menu.addAction(history_->undoAction());
    menu.addAction(history_->redoAction());
    menu.addSeparator();
    QAction *open = menu.addAction(QStringLiteral("打开文件"));
    QAction *show = menu.addAction(QStringLiteral("打开文件所在目录"));
    open->setEnabled(row >= 0);
    show->setEnabled(row >= 0);
    QAction *chosen = menu.exec(globalPos);
    if (chosen == open)
        runCommand(Command::OpenFile);
    else if (chosen == show)
        runCommand(Command::OpenFileFolder);
}

// Picking a customer puts their price in the box and prices every row: one
// step that takes back the rows, the price box and the customer's name.
void MainWindow::priceRowsForCustomer(const QString &price, const QString &previousText)
{
    if (scanPage_->isScanning())
        return;
    list_->commitCellEdit();
    // The picked name is in the box by now; the step puts back what was there.
    history_->begin(QStringLiteral("选择客户"), ListHistory::Boxes,
                    JobBoxes{unitPriceBox_->text(), previousText, noteBox_->text()});
    unitPriceBox_->setText(price);
    ApplyPriceToAllRows(*table_, unitPriceText());
    history_->end();
}

// A scan is one step: every slice of rows it adds and the merge at its end
// (also the merge alone when the operator declines to scan a folder again).
void MainWindow::connectScanSteps()
{
    FolderScan &scan = scanPage_->folderScan();
    connect(&scan, &FolderScan::imagesMeasured, this,
            [this](const QList<ScannedImage> &images, const QString &priceText) {
                beginScanStep();
                AppendScannedImages(*table_, images, priceText);
            });
    connect(&scan, &FolderScan::batchFinished, this, [this] {
        beginScanStep();
        FinishBatch(*table_);
        scanStepOpen_ = false;
        history_->end();
    });
}

void MainWindow::beginScanStep()
{
    if (scanStepOpen_)
        return;
    scanStepOpen_ = true;
    history_->begin(QStringLiteral("扫描"), ListHistory::TableOnly);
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
    history_->setBlocked(scanning);
    // Everything that changes or reads the whole list waits for the scan.
    for (QWidget *control : std::initializer_list<QWidget *>{settingsButton_, applyButton_, blankRowButton_,
                                                             deleteButton_, clearButton_, exportButton_,
                                                             saveButton_, customerBox_, printButton_})
        control->setEnabled(!scanning);
    thumbnailPage_->setAddingEnabled(!scanning);
    list_->setEditTriggers(scanning ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
    if (scanning)
        list_->commitCellEdit();
    progressBar_->setVisible(scanning);
    progressBar_->setRange(0, 0);
    if (!scanning)
        progressLabel_->clear();
}

void MainWindow::onScanProgress(const ScanProgress &progress, int rowsAdded)
{
    progressBar_->setRange(0, qMax(progress.filesSeen, 1));
    progressBar_->setValue(progress.filesMeasured);
    progressLabel_->setText(QStringLiteral("%1 个文件夹，%2 个文件，已添加 %3 行")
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
    if (const std::optional<QString> error = keeper_->keepAndRetire()) {
        if (!prompter_->askYesNo(QStringLiteral("提示"), LastListNotKeptQuestion(*error))) {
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
    // Innermost first: a question asked from within a dialog goes before it.
    QList<QDialog *> dialogs = findChildren<QDialog *>();
    std::reverse(dialogs.begin(), dialogs.end());
    for (QDialog *dialog : std::as_const(dialogs)) {
        if (auto *customers = qobject_cast<CustomerDialog *>(dialog))
            customers->storeAndCloseWithoutAsking();
        else if (dialog->isVisible())
            dialog->done(QDialog::Rejected); // the settings dialog saves as it closes
    }
    list_->commitCellEdit();
    saveWindowSettings();
    // When the list cannot be kept, its recovery file stays for the next
    // start to offer: nobody is there to answer a question.
    (void)keeper_->keepAndRetire();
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse wheel anywhere in the window stores a running cell edit first.
    if (event->type() == QEvent::Wheel && list_->isEditingCell()) {
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            list_->commitCellEdit();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pixtally
