/*
 * Builds the scan tab: a folder box with a chooser link, a sub-folder box, a start/stop button and
 * a read-only log with a clear button. The scanning itself belongs to the FolderScan member; the
 * page starts or cancels it and mirrors its signals, passing status and progress on and showing
 * its whole log text whenever it changes. setScanning is the only place the button and the input
 * locks change: true when a start succeeds, false when the scan reports it finished.
 */
#include "gui/scan_page.h"

#include "common/file_names.h"
#include "common/prompter.h"
#include "gui/controls/flat_button.h"
#include "gui/controls/theme_icon.h"
#include "settings/chooser_folders.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>

namespace pixtally {

ScanPage::ScanPage(Prompter &prompter, QWidget *parent)
    : QWidget(parent), prompter_(prompter), scan_(prompter)
{
    folderBox_ = new QLineEdit(this);
    folderBox_->setObjectName(QStringLiteral("folderBox"));
    folderBox_->setClearButtonEnabled(true);
    // The ampersand makes Alt+F move focus to the folder box through the buddy.
    auto *folderLabel = new QLabel(tr("文件夹(&F)："), this);
    folderLabel->setBuddy(folderBox_);

    // The link target is never opened; activating it only runs chooseFolder.
    chooseLink_ = new QLabel(tr("<a href=\"#\">选择文件夹</a>"), this);
    chooseLink_->setObjectName(QStringLiteral("chooseFolderLink"));
    chooseLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    chooseLink_->setCursor(Qt::PointingHandCursor);
    connect(chooseLink_, &QLabel::linkActivated, this, &ScanPage::chooseFolder);

    recursiveBox_ = new QCheckBox(tr("扫描子文件夹(&S)"), this);
    recursiveBox_->setObjectName(QStringLiteral("recursiveBox"));

    startButton_ = new FlatButton(this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    connect(startButton_, &FlatButton::clicked, this, &ScanPage::startOrStopScan);

    logBox_ = new QPlainTextEdit(this);
    logBox_->setObjectName(QStringLiteral("logBox"));
    logBox_->setReadOnly(true);
    logBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    clearButton_ =
        new FlatButton(ThemeIcon("edit-clear", QStyle::SP_DialogResetButton, this), tr("清空"), this);
    clearButton_->setObjectName(QStringLiteral("clearLogButton"));
    connect(clearButton_, &FlatButton::clicked, this, &ScanPage::clearLog);

    auto *top = new QHBoxLayout;
    top->addWidget(folderLabel);
    top->addWidget(folderBox_, 1);
    top->addWidget(chooseLink_);
    top->addSpacing(8);
    top->addWidget(recursiveBox_);
    top->addWidget(startButton_);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(logBox_, 1);
    auto *side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(clearButton_);
    bottom->addLayout(side);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom, 1);

    // The scan hands over the whole log, which replaces the box's text; the box is then scrolled
    // to its end.
    connect(&scan_, &FolderScan::logChanged, this, [this](const QString &log) {
        logBox_->setPlainText(log);
        logBox_->verticalScrollBar()->setValue(logBox_->verticalScrollBar()->maximum());
    });
    connect(&scan_, &FolderScan::statusChanged, this, &ScanPage::statusChanged);
    connect(&scan_, &FolderScan::progressChanged, this, &ScanPage::progressChanged);
    // The controls come back only when the scan reports finished, not when a cancel is asked for.
    connect(&scan_, &FolderScan::finished, this, [this] { setScanning(false); });
    // Starts with the idle caption, icon and enabled inputs.
    setScanning(false);
}

QString ScanPage::folderText() const
{
    return folderBox_->text();
}

void ScanPage::setFolderText(const QString &folder)
{
    folderBox_->setText(folder);
}

QString ScanPage::logText() const
{
    return logBox_->toPlainText();
}

void ScanPage::startOrStopScan()
{
    if (scan_.isRunning())
        scan_.cancel();
    else
        startScan();
}

void ScanPage::stopScan()
{
    if (scan_.isRunning())
        scan_.cancel();
}

void ScanPage::startScan()
{
    // A second start while a scan runs is ignored.
    if (scan_.isRunning())
        return;
    // The log so far goes into the scan, which then reports the whole log; the button changes only
    // when the scan says it started.
    if (scan_.startScan(folderText(), recursiveBox_->isChecked(), unitPrice_, logText()))
        setScanning(true);
}

void ScanPage::chooseFolder()
{
    const QString folder = ChooseFolderOfKind(prompter_, ChooserKind::ScanFolder, tr("选择一个文件夹"));
    // An empty result means the chooser was cancelled, and the box keeps its text.
    if (folder.isEmpty())
        return;
    // The chooser reads names as UTF-8; a GBK folder gets its real name.
    folderBox_->setText(ReadableFileName(folder));
}

void ScanPage::clearLog()
{
    logBox_->clear();
}

void ScanPage::setScanning(bool scanning)
{
    startButton_->setText(scanning ? tr("停止扫描") : tr("开始扫描"));
    startButton_->setIcon(scanning ? ThemeIcon("process-stop", QStyle::SP_BrowserStop, this)
                                   : ThemeIcon("system-search", QStyle::SP_FileDialogContentsView, this));
    // Read-only rather than disabled, so the folder text can still be selected during a scan.
    folderBox_->setReadOnly(scanning);
    recursiveBox_->setEnabled(!scanning);
    clearButton_->setEnabled(!scanning);
    chooseLink_->setEnabled(!scanning);
    // Tells the owner, which can lock its own commands while rows are added.
    Q_EMIT scanningChanged(scanning);
}

} // namespace pixtally
