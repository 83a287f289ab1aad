#include "measure/byte_source.h"

#include "common/file_names.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtally {

ByteSource::ByteSource(std::span<const std::uint8_t> data, std::size_t chunkSize)
    : memory_(data), size_(data.size()), chunkSize_(std::max<std::size_t>(chunkSize, 1))
{
    head_ = memory_.first(std::min<std::size_t>(memory_.size(), chunkSize_));
    bytesRead_ = head_.size();
}

ByteSource::~ByteSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ByteSource::openFile(const QByteArray &nativePath, std::size_t chunkSize)
{
    chunkSize_ = std::max<std::size_t>(chunkSize, 1);
    nativePath_ = nativePath;
    // Non-blocking, so that opening a named pipe does not wait for a writer.
    fd_ = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    headStorage_ = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize_);
    const std::size_t got = readAt(0, headStorage_.get(), chunkSize_);
    head_ = std::span<const std::uint8_t>(headStorage_.get(), got);
    if (got < chunkSize_) {
        // The head is the whole file; most files of a scan are this small,
        // and asking for their size would cost one more call each. A folder,
        // a pipe or a socket cannot be read at an offset and gives nothing.
        size_ = got;
        return true;
    }
    struct stat status;
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    size_ = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::size_t ByteSource::readAt(std::uint64_t offset, void *buffer, std::size_t length) const
{
    // Nothing asked, nothing read: the buffer of an empty read may be null
    // (an empty vector's), which memcpy must never see.
    if (length == 0)
        return 0;
    if (fd_ < 0) {
        if (offset >= memory_.size())
            return 0;
        const std::size_t count = std::min<std::size_t>(length, memory_.size() - offset);
        std::memcpy(buffer, memory_.data() + offset, count);
        // Bytes of the head were counted when it was taken.
        if (offset + count > head_.size())
            bytesRead_ += offset + count - std::max<std::uint64_t>(offset, head_.size());
        return count;
    }
    if (offset < head_.size() && headStorage_) {
        // Served from the head already in memory, then from the file.
        const std::size_t fromHead = std::min<std::size_t>(length, head_.size() - offset);
        std::memcpy(buffer, head_.data() + offset, fromHead);
        if (fromHead == length)
            return fromHead;
        return fromHead +
               readAt(offset + fromHead, static_cast<std::uint8_t *>(buffer) + fromHead, length - fromHead);
    }
    std::size_t total = 0;
    auto *out = static_cast<std::uint8_t *>(buffer);
    while (total < length) {
        const ssize_t got = ::pread(fd_, out + total, length - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    bytesRead_ += total;
    return total;
}

std::unique_ptr<QIODevice> ByteSource::openDevice() const
{
    // A device of its own, with its own file position: Qt's plugins seek and
    // read, while the header readers read at offsets of the first descriptor.
    if (fd_ >= 0)
        return OpenFileForReading(nativePath_);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(QByteArray::fromRawData(reinterpret_cast<const char *>(memory_.data()),
                                            static_cast<qsizetype>(memory_.size())));
    if (!buffer->open(QIODevice::ReadOnly))
        return nullptr;
    return buffer;
}

} // namespace pixtally
