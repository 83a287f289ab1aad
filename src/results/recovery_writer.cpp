#include "results/recovery_writer.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace pixtally {

RecoveryWriter::RecoveryWriter(const QString &path, StateSource state, QObject *parent)
    : QObject(parent), path_(path), state_(std::move(state))
{
    timer_.setSingleShot(true);
    timer_.setInterval(kDelay);
    connect(&timer_, &QTimer::timeout, this, &RecoveryWriter::onTimeout);
    // A thread of its own: scans and thumbnails filling the shared pool must
    // not hold up the one write that keeps the operator's work safe.
    pool_.setMaxThreadCount(1);
    connect(&watcher_, &QFutureWatcherBase::finished, this, &RecoveryWriter::onWriteFinished);
}

RecoveryWriter::~RecoveryWriter()
{
    future_.waitForFinished();
}

void RecoveryWriter::markChanged()
{
    changed_ = true;
    if (!timer_.isActive())
        timer_.start();
}

void RecoveryWriter::onTimeout()
{
    if (writing_)
        writeWhenDone_ = true;
    else if (changed_)
        startWrite();
}

void RecoveryWriter::startWrite()
{
    changed_ = false;
    writeWhenDone_ = false;
    writing_ = true;
    future_ = QtConcurrent::run(&pool_, [path = path_, job = state_()] { return WriteJob(path, job); });
    watcher_.setFuture(future_);
}

std::optional<FileError> RecoveryWriter::finishWrite()
{
    writing_ = false;
    std::optional<FileError> error = future_.result();
    if (error)
        changed_ = true; // what that write held is not on disk
    return error;
}

void RecoveryWriter::onWriteFinished()
{
    // flush() may have taken this write in already, or started another.
    if (!writing_ || !future_.isFinished())
        return;
    const std::optional<FileError> error = finishWrite();
    if (error)
        Q_EMIT writeFailed(*error);
    else
        Q_EMIT written();
    if (writeWhenDone_)
        startWrite();
}

std::optional<FileError> RecoveryWriter::flush()
{
    timer_.stop();
    if (writing_) {
        future_.waitForFinished();
        (void)finishWrite();
    }
    if (!hasUnwrittenChanges())
        return std::nullopt;
    changed_ = false;
    writeWhenDone_ = false;
    std::optional<FileError> error = WriteJob(path_, state_());
    changed_ = error.has_value();
    return error;
}

} // namespace pixtally
