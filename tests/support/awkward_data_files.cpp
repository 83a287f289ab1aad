/*
 * Lists the awkward image files in the test data folder with the outcome each should give, builds
 * their paths, and finds files on disk that the list leaves out. Measured and NotMeasured fill the
 * struct in field order, so a not-measured entry has zero width, height and resolution.
 * AwkwardDataFilesWithoutACase checks the folder against this same list, so a file added to the
 * folder without an entry is reported by it.
 */
#include "support/awkward_data_files.h"

#include <QDir>

namespace pixtally::test {

namespace {

AwkwardDataFile Measured(const char *name, double width, double height, double resolution,
                         bool thumbnailDrawn)
{
    return {QString::fromLatin1(name), true, width, height, resolution, thumbnailDrawn};
}

AwkwardDataFile NotMeasured(const char *name, bool thumbnailDrawn)
{
    return {QString::fromLatin1(name), false, 0, 0, 0, thumbnailDrawn};
}

} // namespace

QList<AwkwardDataFile> AwkwardDataFiles()
{
    return {
        Measured("png-named.jpg", 16, 16, 5906 * 0.0254, true),
        // Its header is enough to measure; its rows are too short to draw.
        Measured("psd-packbits-row-of-no-bytes.psd", 40, 1, 96, false),
        // 65500 x 65500 claimed: at 1/8 the picture is just within the decode
        // limit, grey where the file has no data.
        Measured("jpeg-claims-huge-size.jpg", 65500, 65500, 72, true),
        Measured("avif-bad-av1-data-leaks-in-libheif.avif", 16, 12, 96, false),
        Measured("heic-grid-larger-than-its-image.heic", 16, 12, 300, false),
        Measured("jpeg-named.dat", 16, 16, 72, true),
        Measured("exif-only-no-jfif.jpg", 16, 16, 300, true),
        Measured("truncated-in-scan.jpg", 16, 16, 72, true),
        NotMeasured("truncated-before-frame.jpg", false),
        NotMeasured("app1-length-past-end.jpg", false),
        NotMeasured("png-chunk-length-past-end.png", false),
        NotMeasured("png-text-chunk-length-past-end.png", false),
        NotMeasured("bmp-header-size-unknown.bmp", false),
        NotMeasured("gif-truncated-screen.gif", false),
        NotMeasured("ppm-claims-huge-size.ppm", false),
        NotMeasured("icns-bad-entry-warns.icns", false),
        NotMeasured("svg-with-text-aborts.svg", false),
    };
}

QString AwkwardDataPath(const AwkwardDataFile &file)
{
    // The data folder is a compile-time string literal joined to "/" by literal concatenation, so
    // the path is fixed when the tests are built.
    return QStringLiteral(PIXTALLY_TEST_DATA_DIR "/") + file.name;
}

QStringList AwkwardDataFilesWithoutACase()
{
    QStringList listed;
    for (const AwkwardDataFile &file : AwkwardDataFiles())
        listed.append(file.name);
    QStringList missing;
    // Only plain files at the top level of the folder are checked, and names must match exactly. A
    // listed name with no file on disk is not reported here.
    for (const QString &name : QDir(QStringLiteral(PIXTALLY_TEST_DATA_DIR)).entryList(QDir::Files)) {
        if (!listed.contains(name))
            missing.append(name);
    }
    return missing;
}

} // namespace pixtally::test
