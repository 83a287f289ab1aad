#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class QIODevice;

namespace pixtally {

// The bytes of one image file as the header readers see them. A file is read
// in chunks: the first chunk (the head) once on opening, because nearly every
// header lies in it, the rest only when a reader asks for it. The same class
// serves bytes already in memory, so every header reader can run on a buffer.
class ByteSource
{
public:
    // Enough for the headers of nearly all camera files in one read.
    static constexpr std::size_t kDefaultChunkSize = 16 * 1024;

    ByteSource() = default;
    // Serves `data`, which must outlive the source, in chunks of `chunkSize`.
    explicit ByteSource(std::span<const std::uint8_t> data, std::size_t chunkSize = kDefaultChunkSize);
    ~ByteSource();
    ByteSource(const ByteSource &) = delete;
    ByteSource &operator=(const ByteSource &) = delete;

    // Opens a regular file, named by its bytes on disk, and reads its head.
    // False when the file cannot be opened or is no regular file: a pipe or a
    // device could block or never end.
    bool openFile(const QByteArray &nativePath, std::size_t chunkSize = kDefaultChunkSize);

    std::uint64_t size() const { return size_; }
    std::size_t chunkSize() const { return chunkSize_; }

    // The first min(size, chunkSize) bytes.
    std::span<const std::uint8_t> head() const { return head_; }

    // Copies up to `length` bytes from `offset` into `buffer`; returns how many
    // were copied: fewer at the end of the file or on a read error.
    std::size_t readAt(std::uint64_t offset, void *buffer, std::size_t length) const;

    // How many bytes were taken from the file (or the memory) so far,
    // including the head.
    std::uint64_t bytesRead() const { return bytesRead_; }

    // A device for Qt's image plugins over the same bytes, opened for reading;
    // null when that fails.
    std::unique_ptr<QIODevice> openDevice() const;

private:
    int fd_ = -1;
    QByteArray nativePath_;
    std::span<const std::uint8_t> memory_;
    std::unique_ptr<std::uint8_t[]> headStorage_;
    std::span<const std::uint8_t> head_;
    std::uint64_t size_ = 0;
    mutable std::uint64_t bytesRead_ = 0;
    std::size_t chunkSize_ = kDefaultChunkSize;
};

} // namespace pixtally
