/*
 * Builds JPEG bytes laid out the way cameras write them. Qt's writer makes the plain photo. An
 * APP1 Exif segment, and an APP2 multi-picture segment when there is a preview, are then spliced
 * in right after the two-byte start marker, and the preview is appended at the end. The
 * little-endian helpers write TIFF structures whose offsets count from the start of their own TIFF
 * header. The CameraJpeg fields let a test make the declared lengths or offsets disagree with the
 * bytes actually written.
 */
#include "support/camera_jpegs.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace pixtally::test {

namespace {

void PutU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void PutU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Writes one 12-byte IFD entry: tag, type and count, then a 4-byte value field.
void PutEntry(QByteArray &out, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    PutU16(out, tag);
    PutU16(out, type);
    PutU32(out, count);
    if (type == 3) { // a SHORT sits in the first two bytes of the field
        PutU16(out, quint16(value));
        PutU16(out, 0);
    } else {
        PutU32(out, value);
    }
}

QByteArray Segment(int marker, const QByteArray &payload)
{
    QByteArray out;
    out.append(char(0xFF)).append(char(marker));
    // The big-endian length counts its own two bytes but not the marker, so a 10-byte payload gets
    // 12.
    out.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return out + payload;
}

// "Exif\0\0", a little-endian TIFF header, IFD0 (the orientation, if any),
// IFD1 pointing at the thumbnail, and the thumbnail's bytes.
QByteArray ExifBlock(const CameraJpeg &jpeg)
{
    QByteArray thumbnail = jpeg.exifThumbnail.isNull() ? QByteArray() : PlainJpegBytes(jpeg.exifThumbnail);
    // The cut happens before the size is read below, so the declared length matches the shortened
    // data while the JPEG itself ends early.
    if (jpeg.thumbnailCut > 0)
        thumbnail.chop(jpeg.thumbnailCut);
    QByteArray tiff("II*\0", 4);
    PutU32(tiff, 8);
    const int ifd0Entries = jpeg.orientation > 0 ? 1 : 0;
    // Offsets count from the TIFF header: 8 header bytes, the 2-byte entry count, 12 bytes per
    // entry and the 4-byte next-IFD link. So IFD1 starts at 26 with an orientation and at 14
    // without one.
    const quint32 ifd1 = 8 + 2 + 12 * ifd0Entries + 4;
    PutU16(tiff, quint16(ifd0Entries));
    if (ifd0Entries)
        PutEntry(tiff, 0x0112, 3, 1, quint32(jpeg.orientation));
    // When there is no thumbnail, a zero link ends the chain after IFD0.
    PutU32(tiff, thumbnail.isEmpty() ? 0 : ifd1);
    if (!thumbnail.isEmpty()) {
        // The thumbnail follows IFD1's count, its three entries and its link, so with an
        // orientation it starts at 26 + 42 = 68.
        const quint32 data = ifd1 + 2 + 12 * 3 + 4;
        PutU16(tiff, 3);
        PutEntry(tiff, 0x0103, 3, 1, 6); // Compression: JPEG
        PutEntry(tiff, 0x0201, 4, 1, data);
        PutEntry(tiff, 0x0202, 4, 1, quint32(thumbnail.size() + jpeg.lengthPastData));
        PutU32(tiff, 0);
        tiff.append(thumbnail);
    }
    return QByteArray("Exif\0\0", 6) + tiff;
}

} // namespace

QByteArray PlainJpegBytes(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray CameraJpegBytes(const CameraJpeg &jpeg)
{
    const QByteArray photo = PlainJpegBytes(jpeg.photo, jpeg.progressive);
    const QByteArray exif = Segment(0xE1, ExifBlock(jpeg));
    if (jpeg.preview.isNull())
        return photo.left(2) + exif + photo.mid(2);

    // The index: one IFD with the image list, two entries of 16 bytes.
    const QByteArray preview = PlainJpegBytes(jpeg.preview);
    QByteArray index("II*\0", 4);
    PutU32(index, 8);
    PutU16(index, 1);
    // The image list follows the header, the count, the single entry and the link, at offset 26.
    const quint32 list = 8 + 2 + 12 + 4;
    PutEntry(index, 0xB002, 7, 32, list);
    PutU32(index, 0);
    const qint64 indexStart = 2 + exif.size() + 4 + 4; // SOI, APP1, APP2 marker and length, "MPF\0"
    // index.size() is still 26 here, before the two 16-byte entries are added, hence the extra 32.
    // The sum is the whole first image as written, including both inserted segments, and the
    // preview begins right after it.
    const qint64 photoSize = photo.size() + exif.size() + 4 + 4 + index.size() + 32;
    PutU32(index, 0x20030000); // the photo: representative, baseline primary
    PutU32(index, quint32(photoSize));
    PutU32(index, 0);
    PutU32(index, 0);
    PutU32(index, jpeg.previewType);
    PutU32(index, quint32(preview.size()));
    // The preview's offset is relative to the index's TIFF header, which sits at indexStart in the
    // file, so the offset is photoSize minus that position.
    PutU32(index, quint32(photoSize - indexStart + jpeg.previewOffsetShift));
    PutU32(index, 0);
    const QByteArray mpf = Segment(0xE2, QByteArray("MPF\0", 4) + index);
    return photo.left(2) + exif + mpf + photo.mid(2) + preview;
}

} // namespace pixtally::test
