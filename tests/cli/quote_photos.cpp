/*
 * Writes JPEG fixtures for a small quote job into a folder, each header giving its pixel size and
 * a density of 300 per inch.
 */
#include "quote_photos.h"

#include "support/image_fixtures.h"

namespace pixtally::test {

void MakeQuotePhotos(const QString &folder, bool withSubfolder)
{
    JpegFixture header;
    header.xDensity = header.yDensity = 300;
    header.width = 3000;
    header.height = 2000;
    MakeJpeg(folder + "/a.jpg", header);
    if (withSubfolder)
        MakeJpeg(folder + "/sub/c.jpg", header);
    header.width = header.height = 1181;
    MakeJpeg(folder + "/d.jpg", header);
}

} // namespace pixtally::test
