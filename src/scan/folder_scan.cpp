#include "scan/folder_scan.h"

#include "common/prompter.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace pixtally {

FolderScan::FolderScan(Prompter &prompter, QObject *parent) : QObject(parent), prompter_(prompter)
{
    walkPool_.setMaxThreadCount(1);
    // Header reads wait on the disk far more than on the processor; several
    // in flight keep a cold disk busy.
    measurePool_.setMaxThreadCount(std::max(4, QThread::idealThreadCount() * 2));
    connect(&inbox_, &ScanInbox::imagesArrived, this, &FolderScan::addBatch);
    connect(&inbox_, &ScanInbox::progressArrived, this,
            [this](const ScanProgress &progress) { Q_EMIT progressChanged(progress, rowsAdded_); });
    connect(&inbox_, &ScanInbox::closed, this, &FolderScan::finishScan);
}

FolderScan::~FolderScan()
{
    cancelled_ = true;
    job_.waitForFinished();
}

QString FolderScan::statusScanning()
{
    return tr("状态：扫描中...");
}

QString FolderScan::statusReady()
{
    return tr("状态：就绪");
}

QString FolderScan::unmeasuredReason(DocumentFailure failure)
{
    switch (failure) {
    case DocumentFailure::Password:
        return tr("需要密码");
    case DocumentFailure::Damaged:
        return tr("文件已损坏");
    case DocumentFailure::NoPages:
        return tr("没有页面");
    case DocumentFailure::Unreadable:
        return tr("无法打开");
    case DocumentFailure::TimedOut:
        return tr("读取超时");
    case DocumentFailure::None:
        break;
    }
    return {};
}

QString FolderScan::unmeasuredFilesText(const QList<UnmeasuredFile> &files)
{
    QString text;
    const qsizetype listed = std::min<qsizetype>(files.size(), kMaxListedUnmeasuredFiles);
    for (qsizetype i = 0; i < listed; ++i) {
        const QString reason = unmeasuredReason(files[i].failure);
        text += QLatin1Char('\n') + files[i].path;
        if (!reason.isEmpty())
            text += tr("（%1）").arg(reason);
    }
    if (files.size() > listed)
        text += QStringLiteral("\n…");
    return text;
}

bool FolderScan::startScan(const QString &folderText, bool recursive, const QString &priceText,
                           const QString &log)
{
    if (running_)
        return false;
    // An empty folder text would name the root of the file system; nothing
    // is scanned and the operator is told what is missing.
    if (folderText.isEmpty()) {
        prompter_.inform(NoticeTitle(), tr("请先输入或选择要扫描的文件夹。"));
        return false;
    }

    log_ = log;
    if (log_.contains(folderText) &&
        !prompter_.askYesNo(NoticeTitle(), tr("此文件夹已经扫描过，是否继续扫描？"))) {
        Q_EMIT batchFinished();
        return false;
    }

    log_ += tr("正在扫描文件夹：%1，请稍候...").arg(folderText) + QLatin1Char('\n');
    Q_EMIT statusChanged(statusScanning());
    Q_EMIT logChanged(log_);

    priceText_ = priceText.left(kMaxPriceTextLength);
    rowsAdded_ = 0;
    unmeasuredFiles_.clear();
    cancelled_ = false;
    running_ = true;

    ScanJobRequest request;
    request.folder = folderText;
    request.rootPrefix = ScanRootPrefix(folderText);
    request.recursive = recursive;

    inbox_.reopen();
    ScanJobSink sink;
    sink.images = [this](QList<ScannedImage> batch) { inbox_.put(std::move(batch)); };
    sink.progress = [this](const ScanProgress &progress) { inbox_.putProgress(progress); };

    job_ = QtConcurrent::run(&walkPool_, [this, request, sink] {
        // The scan ends once every image put before has been added.
        inbox_.close(RunScanJob(request, measurePool_, cancelled_, sink));
    });
    return true;
}

void FolderScan::cancel()
{
    if (running_)
        cancelled_ = true;
}

void FolderScan::addBatch(const QList<ScannedImage> &images)
{
    Q_EMIT imagesMeasured(images, priceText_);
    rowsAdded_ += int(images.size());
}

void FolderScan::finishScan(const ScanJobOutcome &outcome)
{
    const bool stopped = cancelled_;
    unmeasuredFiles_ = outcome.unmeasuredFiles;
    log_ += QLatin1Char('\n');
    log_ += stopped ? tr("共%n个文件，扫描完毕。（已停止）", nullptr, rowsAdded_)
                    : tr("共%n个文件，扫描完毕。", nullptr, rowsAdded_);
    // Files that are damaged, locked or of a kind no reader takes would
    // otherwise go missing from the quote without a word; the operator needs
    // their names to ask the customer for them again.
    if (!unmeasuredFiles_.isEmpty()) {
        log_ += QLatin1Char('\n');
        log_ += tr("另有%n个文件无法读取尺寸。", nullptr, int(unmeasuredFiles_.size()));
        log_ += unmeasuredFilesText(unmeasuredFiles_);
    }
    log_ += QStringLiteral("\n\n");
    Q_EMIT logChanged(log_);
    Q_EMIT statusChanged(statusReady());
    running_ = false;
    Q_EMIT batchFinished();
    Q_EMIT finished(rowsAdded_, stopped);
}

} // namespace pixtally
