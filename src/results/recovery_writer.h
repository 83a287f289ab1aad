#pragma once

#include "results/job_state.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace pixtally {

// Keeps a recovery file up to date with the list on screen. The owner calls
// markChanged() on every change; within two seconds of any change the file
// is written again. The first change starts a timer of a second and later
// ones do not push it back, so a stream of changes cannot put the write off
// for ever.
//
// The state is taken on the owner's thread through `state` (a copy of the
// rows: their texts are shared, so that is cheap), then encoded and written
// on a thread of the writer's own, one write at a time: a change during a
// write brings another after it. The owner's event loop never waits for a
// disk.
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    using StateSource = std::function<JobState()>;

    static constexpr std::chrono::milliseconds kDelay{1000};

    RecoveryWriter(const QString &path, StateSource state, QObject *parent = nullptr);
    // Waits for a write under way; changes not yet written are not written
    // (flush() first for that).
    ~RecoveryWriter() override;

    void markChanged();

    // Writes now what has changed since the last write, waiting for a write
    // under way first, and returns when the file is on disk: for closing,
    // and for tests. Returns why when it could not be written.
    [[nodiscard]] std::optional<FileError> flush();

    // A write is under way on the writer's thread.
    bool isWriting() const { return writing_; }
    // Changes not yet on disk (a write that failed counts as not written).
    bool hasUnwrittenChanges() const { return changed_ || writeWhenDone_; }

Q_SIGNALS:
    void written();
    // The file could not be written; the next change or flush() tries again.
    void writeFailed(const FileError &error);

private:
    void onTimeout();
    void startWrite();
    void onWriteFinished();
    // Takes in the result of the write under way.
    std::optional<FileError> finishWrite();

    const QString path_;
    const StateSource state_;
    QTimer timer_;
    QThreadPool pool_;
    QFuture<std::optional<FileError>> future_;
    QFutureWatcher<std::optional<FileError>> watcher_;
    bool writing_ = false;
    bool changed_ = false;       // a change not yet taken into a write
    bool writeWhenDone_ = false; // the timer ran out during a write
};

} // namespace pixtally
