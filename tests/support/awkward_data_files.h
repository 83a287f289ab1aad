#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The real awkward image files kept in tests/data, each named after the
// fault it shows, with what every reader of them should make of it. The
// measuring and the thumbnail tests walk this one list; a file added to
// tests/data (say, a fuzzer finding) gets its line here.

namespace pixtally::test {

struct AwkwardDataFile
{
    QString name;
    // Measuring: whether the file gives a printed size, and then its pixels and resolution.
    bool measured = false;
    double pixelWidth = 0;
    double pixelHeight = 0;
    double resolution = 0;
    // Whether its thumbnail cell shows a picture rather than white.
    bool thumbnailDrawn = false;
};

QList<AwkwardDataFile> AwkwardDataFiles();

QString AwkwardDataPath(const AwkwardDataFile &file);

// The files of tests/data that have no line in the list.
QStringList AwkwardDataFilesWithoutACase();

} // namespace pixtally::test

Q_DECLARE_METATYPE(pixtally::test::AwkwardDataFile)
