#pragma once

#include <QByteArray>

namespace pixtally {

// The preview picture a CorelDRAW drawing carries, as the bytes of a picture
// file Qt reads (BMP or PNG); empty when it has none that can be used. A
// RIFF drawing (up to version X3) keeps it in its DISP chunk as a Windows
// bitmap without a file header; a zip package (X4 on) as a picture file
// among its parts (previews/thumbnail.png, metadata/thumbnails/
// thumbnail.bmp). The file is named by its bytes on disk and must be a
// regular file. Only the preview is read; a preview past 16 MiB is not used.
QByteArray ReadCorelPreview(const QByteArray &nativePath);

} // namespace pixtally
