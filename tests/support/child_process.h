#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

#include <sys/resource.h>

namespace pixtally::test {

// What a forked child handed back.
struct ChildResult
{
    bool finished = false; // it ended by itself before the time ran out
    QByteArray output;     // what `work` returned
};

// Runs `work` in a forked child whose files may not grow past
// `fileSizeLimit` bytes (RLIMIT_FSIZE; SIGXFSZ ignored, so a write past the
// limit fails with EFBIG as on a full disk). The child hands back what
// `work` returns and ends without running this process's exit handlers. A
// child that hangs is killed after 30 seconds.
ChildResult RunWithFileSizeLimit(rlim_t fileSizeLimit, const std::function<QByteArray()> &work);

// Texts (what a child's prompter showed, line breaks and all) as bytes to
// hand back, and back again.
QByteArray PackTexts(const QStringList &texts);
QStringList UnpackTexts(const QByteArray &bytes);

} // namespace pixtally::test
