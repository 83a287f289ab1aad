/*
 * Collects text in pending_ and, once it reaches kPiece characters, encodes it to GB18030 into a
 * QSaveFile. error_ holds the first failure; after it, write stores nothing, flush drops text, and
 * commit discards the save file and reports it.
 */
#include "common/gb18030_save_file.h"

#include "common/save_file_commit.h"
#include "common/text_file.h"

namespace pixtally {

namespace {

// A threshold, not a fixed size: a piece may run past it by the last write.
constexpr qsizetype kPiece = 256 * 1024;

} // namespace

Gb18030SaveFile::Gb18030SaveFile(const QString &path) : path_(path), file_(path)
{
    // The 4096 spare characters let the write that crosses kPiece usually fit without regrowing.
    if (!file_.open(QIODevice::WriteOnly))
        error_ = file_.errorString();
    else
        pending_.reserve(kPiece + 4096);
}

void Gb18030SaveFile::write(QStringView text)
{
    if (!error_.isEmpty())
        return;
    pending_ += text;
    if (pending_.size() >= kPiece)
        flush();
}

void Gb18030SaveFile::flush()
{
    if (error_.isEmpty() && !pending_.isEmpty()) {
        const QByteArray bytes = EncodeGb18030(pending_);
        if (file_.write(bytes) != bytes.size())
            error_ = file_.errorString();
    }
    pending_.resize(0);
}

std::optional<FileError> Gb18030SaveFile::commit()
{
    flush();
    if (!error_.isEmpty()) {
        // When open failed there is nothing to discard.
        if (file_.isOpen())
            DiscardSaveFile(file_);
        return FileError{path_, error_};
    }
    if (const std::optional<QString> reason = CommitSaveFile(file_))
        return FileError{path_, *reason};
    return std::nullopt;
}

} // namespace pixtally
