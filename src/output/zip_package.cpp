#include "output/zip_package.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace pixtally {

namespace {

class ZipTexts
{
    Q_DECLARE_TR_FUNCTIONS(ZipTexts)
};

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
// Version 2.0 of the format: deflate, no Zip64.
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDeflated = 8;
// Where a local header holds the CRC; the two sizes follow it.
constexpr qint64 kLocalCrcOffset = 14;
constexpr qsizetype kOutputSize = 256 * 1024;
// Every entry is dated 1 January 1980 0:00, the earliest time the format
// holds, as workbooks have always been: a document keeps its own time in
// its contents.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1;

void Put16(QByteArray &bytes, std::uint32_t value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(QByteArray &bytes, std::uint64_t value)
{
    Put16(bytes, static_cast<std::uint32_t>(value & 0xFFFF));
    Put16(bytes, static_cast<std::uint32_t>((value >> 16) & 0xFFFF));
}

} // namespace

ZipPackage::ZipPackage(QFile &file, int level, std::uint64_t sizeLimit)
    : file_(file), sizeLimit_(std::min(sizeLimit, kZipSizeLimit)), output_(new unsigned char[kOutputSize])
{
    // Raw deflate: the zip headers stand in for zlib's own.
    if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(ZipTexts::tr("无法初始化压缩"));
    else
        streamReady_ = true;
}

ZipPackage::~ZipPackage()
{
    if (streamReady_)
        deflateEnd(&stream_);
}

void ZipPackage::beginEntry(QByteArrayView name)
{
    endEntry();
    if (error_)
        return;
    Entry &entry = entries_.emplace_back();
    entry.name = name.toByteArray();
    entry.offset = written_;
    entry.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    deflateReset(&stream_);
    stream_.next_out = output_.get();
    stream_.avail_out = kOutputSize;
    // The CRC and sizes are filled in when the entry ends.
    writeFile(localHeader(entry));
    entryOpen_ = true;
}

void ZipPackage::write(QByteArrayView bytes)
{
    if (error_ || !entryOpen_ || bytes.isEmpty())
        return;
    Entry &entry = entries_.back();
    entry.size += static_cast<std::uint64_t>(bytes.size());
    if (!fits(entry.size, Part::Entry))
        return;
    const auto *data = reinterpret_cast<const Bytef *>(bytes.data());
    // crc32() and deflate() take at most 4 GiB at a time.
    qsizetype left = bytes.size();
    while (left > 0) {
        const uInt chunk = static_cast<uInt>(std::min<qsizetype>(left, std::numeric_limits<uInt>::max()));
        entry.crc = static_cast<std::uint32_t>(crc32(entry.crc, data, chunk));
        stream_.next_in = const_cast<Bytef *>(data);
        stream_.avail_in = chunk;
        deflateInto(Z_NO_FLUSH);
        data += chunk;
        left -= chunk;
    }
}

void ZipPackage::finish()
{
    endEntry();
    if (error_)
        return;
    const std::uint64_t directoryOffset = written_;
    QByteArray directory;
    for (const Entry &entry : entries_) {
        Put32(directory, kCentralHeaderSignature);
        Put16(directory, kVersion); // made by
        putEntryFields(directory, entry);
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, entry.offset);
        directory += entry.name;
    }
    const std::uint64_t directorySize = static_cast<std::uint64_t>(directory.size());
    Put32(directory, kEndSignature);
    Put16(directory, 0); // this disk
    Put16(directory, 0); // the disk the directory starts on
    Put16(directory, static_cast<std::uint32_t>(entries_.size()));
    Put16(directory, static_cast<std::uint32_t>(entries_.size()));
    Put32(directory, directorySize);
    Put32(directory, directoryOffset);
    Put16(directory, 0); // comment
    writeFile(directory);
}

void ZipPackage::endEntry()
{
    if (!entryOpen_)
        return;
    entryOpen_ = false;
    if (error_)
        return;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    deflateInto(Z_FINISH);
    flushOutput();
    if (error_)
        return;
    Entry &entry = entries_.back();
    const std::uint64_t headerSize = static_cast<std::uint64_t>(localHeader(entry).size());
    entry.compressedSize = written_ - entry.offset - headerSize;
    QByteArray sizes;
    Put32(sizes, entry.crc);
    Put32(sizes, entry.compressedSize);
    Put32(sizes, entry.size);
    if (!file_.seek(static_cast<qint64>(entry.offset) + kLocalCrcOffset) ||
        file_.write(sizes) != sizes.size() || !file_.seek(static_cast<qint64>(written_)))
        fail(file_.errorString());
}

void ZipPackage::deflateInto(int flush)
{
    for (;;) {
        if (stream_.avail_out == 0) {
            flushOutput();
            if (error_)
                return;
        }
        const int result = deflate(&stream_, flush);
        if (result == Z_STREAM_END)
            return;
        if (result != Z_OK && result != Z_BUF_ERROR) {
            fail(ZipTexts::tr("压缩失败"));
            return;
        }
        // Without Z_FINISH deflate is done once it took all the input and
        // left room in the output.
        if (flush != Z_FINISH && stream_.avail_in == 0 && stream_.avail_out != 0)
            return;
    }
}

void ZipPackage::flushOutput()
{
    const qsizetype filled = kOutputSize - static_cast<qsizetype>(stream_.avail_out);
    if (filled > 0)
        writeFile(QByteArrayView(reinterpret_cast<const char *>(output_.get()), filled));
    stream_.next_out = output_.get();
    stream_.avail_out = kOutputSize;
}

void ZipPackage::writeFile(QByteArrayView bytes)
{
    if (error_ || !fits(written_ + static_cast<std::uint64_t>(bytes.size()), Part::File))
        return;
    if (file_.write(bytes.data(), bytes.size()) != bytes.size()) {
        fail(file_.errorString());
        return;
    }
    written_ += static_cast<std::uint64_t>(bytes.size());
}

bool ZipPackage::fits(std::uint64_t size, Part part)
{
    if (size <= sizeLimit_)
        return true;
    // The sizes in the headers would wrap around: a reader would take the
    // file for another, shorter one.
    fail((part == Part::Entry ? ZipTexts::tr("压缩包中的一项超过 zip 文件所能记录的 %1 字节")
                              : ZipTexts::tr("文件超过 zip 文件所能记录的 %1 字节"))
             .arg(sizeLimit_));
    return false;
}

QByteArray ZipPackage::localHeader(const Entry &entry) const
{
    QByteArray header;
    Put32(header, kLocalHeaderSignature);
    putEntryFields(header, entry);
    header += entry.name;
    return header;
}

void ZipPackage::putEntryFields(QByteArray &bytes, const Entry &entry)
{
    Put16(bytes, kVersion); // needed to extract
    Put16(bytes, 0);        // flags
    Put16(bytes, kDeflated);
    Put16(bytes, kDosTime);
    Put16(bytes, kDosDate);
    Put32(bytes, entry.crc);
    Put32(bytes, entry.compressedSize);
    Put32(bytes, entry.size);
    Put16(bytes, static_cast<std::uint32_t>(entry.name.size()));
    Put16(bytes, 0); // extra field
}

void ZipPackage::fail(const QString &reason)
{
    if (!error_)
        error_ = reason;
}

} // namespace pixtally
