/*
 * Measures chosen files of one folder in parallel and adds them to the result table as one batch.
 * MeasureSelectedImages maps every name to an optional measurement on Qt's global pool, keeping
 * the names' order, and drops those with none. AddMeasuredImages appends their rows and ends the
 * batch with FinishBatch, as the end of a scan does.
 */
#include "scan/selected_images.h"

#include "common/file_names.h"
#include "common/folder_walk.h"
#include "results/row_merging.h"
#include "scan/scan_to_table.h"

#include <QtConcurrent/QtConcurrentMap>

#include <optional>

namespace pixtally {

QString LastPathComponent(const QString &folder)
{
    // Without a slash, lastIndexOf gives -1 and mid(0) keeps the whole text. "/a/b" gives "b", and
    // "/a/" gives an empty text.
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<ScannedImage> MeasureSelectedImages(const QString &folder, const QStringList &names)
{
    const QString folderName = LastPathComponent(folder);
    const std::function<std::optional<ScannedImage>(const QString &)> measure =
        [&](const QString &name) -> std::optional<ScannedImage> {
        const QByteArray path = EncodeFileName(JoinPath(folder, name));
        // Folders and other entries that are not regular files give nothing.
        if (!IsRegularFile(path))
            return std::nullopt;
        // Only .measured is kept, so files that could not be measured drop out here without any
        // report.
        return MeasureFile(path, folderName, name, folder).measured;
    };
    // blockingMapped keeps the order of the names.
    const QList<std::optional<ScannedImage>> measured = QtConcurrent::blockingMapped(names, measure);
    QList<ScannedImage> images;
    images.reserve(measured.size());
    for (const std::optional<ScannedImage> &image : measured) {
        if (image)
            images.append(*image);
    }
    return images;
}

void AddMeasuredImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText,
                       const Settings &settings)
{
    AppendScannedImages(table, images, priceText, settings);
    FinishBatch(table, settings);
}

int AddSelectedImages(ResultTable &table, const QString &folder, const QStringList &names,
                      const QString &priceText, const Settings &settings)
{
    if (names.isEmpty())
        return 0;
    const QList<ScannedImage> images = MeasureSelectedImages(folder, names);
    AddMeasuredImages(table, images, priceText, settings);
    return int(images.size());
}

} // namespace pixtally
