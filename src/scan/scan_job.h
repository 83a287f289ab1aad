#pragma once

#include "measure/document_pages.h"
#include "measure/image_properties.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

namespace pixtally {

// One measured file, with the texts its rows need: an image with its
// properties, or a designer's file with its pages (the properties then stay
// empty).
struct ScannedImage
{
    QString folderName; // the folder as typed, with the scan root prefix removed
    QString fileName;
    QString folderPath;
    ImageProperties properties;
    std::vector<DocumentPage> pages; // empty for an image

    bool isDocument() const { return !pages.empty(); }
};

// A file whose name says image or designer's file that gave no size, and
// why when that is known (None for an image that is damaged or of a kind no
// reader takes).
struct UnmeasuredFile
{
    QString path;
    DocumentFailure failure = DocumentFailure::None;

    friend bool operator==(const UnmeasuredFile &, const UnmeasuredFile &) = default;
};

// Measures one file: an image by its header, a designer's file (by its name)
// by its pages, read by a reader process. `unmeasured` is set when the name
// says image or designer's file and no size came of it; other files give
// neither.
struct FileMeasurement
{
    std::optional<ScannedImage> measured;
    std::optional<UnmeasuredFile> unmeasured;
};
FileMeasurement MeasureFile(const QByteArray &nativePath, const QString &folderName, const QString &fileName,
                            const QString &folderPath);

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
    // The files whose names say image or designer's file that could not be
    // measured, in enumeration order: damaged, locked or unsupported files
    // the operator would otherwise miss. Other files stay unreported.
    QList<UnmeasuredFile> unmeasuredFiles;
};

// Walks the folder (depth first; a sub-folder's images come where its name
// is met) and measures every file on `measurePool`, handing the images over in
// batches in enumeration order. Stops early, keeping what it delivered, once
// `cancelled` is set; the unmeasured images are then those of the batches
// delivered.
ScanJobOutcome RunScanJob(const ScanJobRequest &request, QThreadPool &measurePool,
                          const std::atomic_bool &cancelled, const ScanJobSink &sink);

} // namespace pixtally
