#pragma once

#include "scan/scan_job.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace pixtally {

class ResultTable;

// The folder-name cell of images added from the thumbnail page: the folder's
// last component (the text after its last "/"), the whole text when it has no
// "/", and empty when it ends with one, as the file system root does.
QString LastPathComponent(const QString &folder);

// Measures the named files of `folder` in the given order, several at a time
// (each waits on its own reads), images and designers' files alike. Files
// that give no size are left out. Safe to run off the user-interface thread.
QList<ScannedImage> MeasureSelectedImages(const QString &folder, const QStringList &names);

// Appends a row for each measured image, priced with `priceText`, then ends
// the batch as a scan does: merge by size, merge within folders, or just the
// totals, by the settings (also when none of the selected files could be
// measured).
void AddMeasuredImages(ResultTable &table, const QList<ScannedImage> &images, const QString &priceText,
                       const Settings &settings);

// Both at once, for a selection of `names` in `folder`. An empty selection
// changes nothing, not even the totals. Returns the number of rows added.
int AddSelectedImages(ResultTable &table, const QString &folder, const QStringList &names,
                      const QString &priceText, const Settings &settings);

} // namespace pixtally
