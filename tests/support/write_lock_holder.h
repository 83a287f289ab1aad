#pragma once

#include "support/child_process.h"

#include <QString>

#include <memory>

namespace pixtally::test {

// Another window holding the write lock of a data file (FileWriteLock), in a
// forked child. Just before it gives the lock back it leaves a mark beside
// the file, so a write in this process can tell, when it returns, whether it
// ended after the lock was given back: the order of the two, not the time
// either took. The child also checks that the file did not change while it
// held the lock.
class WriteLockHolder
{
public:
    enum class LetGo {
        AfterAWhile, // a little under a second after taking it
        WhenTold,    // not before this process calls finish()
    };

    // Returns once the child holds the lock (or has ended, failing to).
    WriteLockHolder(const QString &path, LetGo letGo);
    ~WriteLockHolder();
    WriteLockHolder(const WriteLockHolder &) = delete;
    WriteLockHolder &operator=(const WriteLockHolder &) = delete;

    // The child has given the lock back, or is about to.
    bool gaveBack() const;

    // Tells the child it may let go, and waits for its end. Its output is
    // empty when it held the lock and the file stayed as it was meanwhile;
    // otherwise it says what went wrong.
    ChildResult finish();

private:
    QString gaveBackMark_;
    QString letGoMark_;
    std::unique_ptr<SideChild> child_;
};

} // namespace pixtally::test
