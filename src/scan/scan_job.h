#pragma once

#include "measure/image_properties.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QThreadPool;

namespace pixtally {

// One measured image, with the texts its row needs.
struct ScannedImage
{
    QString folderName; // the folder as typed, with the scan root prefix removed
    QString fileName;
    QString folderPath;
    ImageProperties properties;
};

// Counts a running scan reports; each is a running total.
struct ScanProgress
{
    int foldersSeen = 0;
    int filesSeen = 0;
    int filesMeasured = 0;
};

// What one scan walks.
struct ScanJobRequest
{
    // As typed. The rows carry it as their folder path, made absolute when it
    // is relative; their folder names are cut from it as typed.
    QString folder;
    QString rootPrefix; // removed from the folder's text to form the folder name
    bool recursive = false;
};

// Receives the scan's results in enumeration order. Both are called on the
// thread that runs the job; the caller forwards them where they belong.
struct ScanJobSink
{
    std::function<void(QList<ScannedImage> batch)> images;
    std::function<void(const ScanProgress &progress)> progress;
};

// The scan root prefix of a folder text: everything up to and including its
// last "/", empty when there is none.
QString ScanRootPrefix(const QString &folderText);

// The folder-name cell of a folder: its path as typed (the scan's folder
// text, followed down) with the scan root prefix removed from its start.
QString FolderNameText(const QString &folderPath, const QString &rootPrefix);

// What a scan did, once it is over.
struct ScanJobOutcome
{
    int imagesDelivered = 0;
    // The paths of the files whose names say image (HasImageExtension) that
    // could not be measured, in enumeration order: damaged or unsupported
    // files the operator would otherwise miss. Other files stay unreported.
    QStringList unmeasuredImages;
};

// Walks the folder (depth first; a sub-folder's images come where its name
// is met) and measures every file on `measurePool`, handing the images over in
// batches in enumeration order. Stops early, keeping what it delivered, once
// `cancelled` is set; the unmeasured images are then those of the batches
// delivered.
ScanJobOutcome RunScanJob(const ScanJobRequest &request, QThreadPool &measurePool,
                          const std::atomic_bool &cancelled, const ScanJobSink &sink);

} // namespace pixtally
