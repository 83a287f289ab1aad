#pragma once

#include "settings/config_file.h"
#include "settings/live_settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace pixtally {

// The settings dialog. It is not a form filled in and then accepted: its
// column boxes, unit and decimals act on the main window while it is open
// (it sets them in the window's settings, which announce them), and its
// file-manager box adds or removes the "scan this folder" entry at once. It
// shows what Config.dat holds when it opens and writes everything it shows
// when it closes, however it is closed; there is no Cancel.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // `settings` are the main window's; `listWidths` gives the list's
    // column widths as they are when the dialog closes. `programPath` is the
    // running program, which the file-manager entries start; the helper that
    // writes them lies beside it.
    SettingsDialog(LiveSettings &settings, std::function<ColumnWidths()> listWidths,
                   const QString &programPath, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // "关闭", Escape and the close box all end here.
    void done(int result) override;

    // pixtally-shellbind in the program's folder.
    static QString HelperPath(const QString &programPath);

private:
    QWidget *buildColumnBoxes(const DialogSettingsShown &shown);
    QComboBox *choiceBox(const char *objectName, const QStringList &items, const QString &text);
    void runFileManagerHelper(bool add);
    DialogSettings shownValues() const;
    void save();

    LiveSettings &settings_;
    std::function<ColumnWidths()> listWidths_;
    QString programPath_;
    bool saved_ = false;

    QCheckBox *fileManagerBox_;
    QCheckBox *alertBox_;
    QLineEdit *alertThreshold_;
    std::array<QCheckBox *, kResultColumnCount> columnBoxes_{};
    QComboBox *unitBox_;
    QComboBox *amountDecimalsBox_;
    QComboBox *areaDecimalsBox_;
    QAbstractSpinBox *rowHeightBox_;
    QCheckBox *printTimesBox_;
    QLineEdit *printTitle_;
    QPlainTextEdit *printFooter_;
};

} // namespace pixtally
