#pragma once

#include "scan/folder_scan.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pixtally {

class FlatButton;
class Prompter;

// The first tab page: the folder to scan, whether sub-folders count, the
// start/stop button and the log of every scan since the log was cleared.
class ScanPage : public QWidget
{
    Q_OBJECT

public:
    explicit ScanPage(Prompter &prompter, QWidget *parent = nullptr);

    // A scan prices its rows with the unit price as it stands when the scan
    // starts; the window keeps it current.
    void setUnitPrice(const QString &price) { unitPrice_ = price; }

    // The owner connects the scan's results to its table.
    FolderScan &folderScan() { return scan_; }

    QString folderText() const;
    QLineEdit *folderBox() const { return folderBox_; }
    void setFolderText(const QString &folder);
    bool isScanning() const { return scan_.isRunning(); }
    QString logText() const;

    // "开始扫描": starts a scan of the folder box, or stops the running one.
    void startOrStopScan();
    // Starts a scan of the folder box (the command posted at start-up).
    void startScan();
    // 停止扫描: the running scan stops; nothing when none runs.
    void stopScan();

Q_SIGNALS:
    void scanningChanged(bool scanning);
    void statusChanged(const QString &status);
    void progressChanged(const pixtally::ScanProgress &progress, int rowsAdded);

private:
    void chooseFolder();
    void clearLog();
    void setScanning(bool scanning);

    Prompter &prompter_;
    QString unitPrice_;
    FolderScan scan_;

    QLineEdit *folderBox_;
    QLabel *chooseLink_;
    QCheckBox *recursiveBox_;
    FlatButton *startButton_;
    QPlainTextEdit *logBox_;
    FlatButton *clearButton_;
};

} // namespace pixtally
