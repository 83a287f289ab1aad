#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A zip file written front to back, one entry after another, each deflated
// as it is fed: an entry of any length is never held whole. After an
// entry's last byte its local header is rewritten with the CRC and sizes,
// so the file needs no data descriptors and every reader accepts it. The
// file has no Zip64 records: an entry, or the file, that would reach 4 GiB
// fails instead of writing sizes that do not fit.

namespace pixtally {

// The sizes and offsets a zip file without Zip64 records holds.
inline constexpr std::uint64_t kZipSizeLimit = 0xFFFFFFFFu;

class ZipPackage
{
public:
    // Writes into `file`, open for writing and empty; deflates at `level`
    // (1 fastest … 9 smallest). `sizeLimit` is the largest entry or file
    // size written.
    ZipPackage(QFile &file, int level, std::uint64_t sizeLimit = kZipSizeLimit);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Starts an entry named `name` (a path with "/"), ending any open one.
    void beginEntry(QByteArrayView name);
    // Adds bytes to the open entry.
    void write(QByteArrayView bytes);
    // Ends the open entry and writes the directory at the end. The file is
    // complete when error() is then empty.
    void finish();

    // The first failure, in the words of the operator; nothing is written
    // after it.
    const std::optional<QString> &error() const { return error_; }

private:
    struct Entry
    {
        QByteArray name;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };

    void endEntry();
    void deflateInto(int flush);
    void flushOutput();
    void writeFile(QByteArrayView bytes);
    // Whether an entry or the whole file of `size` bytes can be recorded.
    enum class Part { Entry, File };
    bool fits(std::uint64_t size, Part part);
    QByteArray localHeader(const Entry &entry) const;
    // The fields the local header and the directory record share, from the
    // version needed to extract to the extra field's length.
    static void putEntryFields(QByteArray &bytes, const Entry &entry);
    void fail(const QString &reason);

    QFile &file_;
    std::uint64_t sizeLimit_;
    z_stream stream_{};
    bool streamReady_ = false;
    bool entryOpen_ = false;
    std::vector<Entry> entries_;
    std::uint64_t written_ = 0; // bytes of the file so far
    std::unique_ptr<unsigned char[]> output_;
    std::optional<QString> error_;
};

} // namespace pixtally
