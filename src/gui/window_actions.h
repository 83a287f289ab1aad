#pragma once

#include <QList>
#include <QObject>

class QAction;
class QActionGroup;
class QWidget;

namespace pixtally {

// Every command of the main window, each one action made once: its text,
// icon, key and tooltip live here. The window connects what each one does;
// the toolbar buttons, the menu buttons' menus and the list's right-click
// menu show these very actions, so a key, a click and a menu item are the
// same command in the same state.
class WindowActions : public QObject
{
    Q_OBJECT

public:
    // `window` takes the window-wide keys; the list's own (listKeys()) wait
    // for the list to take them.
    explicit WindowActions(QWidget *window);

    // The keys that only mean something while the result list (or its cell
    // editor, which claims the keys a text box uses) has the focus.
    QList<QAction *> listKeys() const;

    // The toolbar
    QAction *const settings;
    QAction *const exportText;
    QAction *const exportExcel;
    QAction *const mergeSameSize;     // a switch, checked when on
    QAction *const mergeWithinFolder; // a switch, checked when on
    QAction *const print;
    QAction *const visitHomePage;
    QAction *const about;

    // The totals row
    QAction *const applyToSelectedRows;
    QAction *const applyToAllRows;
    QAction *const saveList;
    QAction *const importList;
    QAction *const restoreKeptList;
    QAction *const blankRow;
    QAction *const deleteRows;
    QAction *const clearTable;

    // The result list
    QAction *const copyRows;
    QAction *const openFile;
    QAction *const openFileFolder;

    // Keys without a button
    QAction *const startScan;
    QAction *const stopScan; // enabled only while a scan runs
    QAction *const nextPage;
    QAction *const previousPage;
    QAction *const quit;

    // The window's keys reach their commands from these text boxes too,
    // where a box would otherwise take one for its own editing (Ctrl+E is
    // "end of line" in some desktops' key schemes).
    void keepWindowKeysFrom(const QList<QWidget *> &textBoxes);

    // While a scan runs, the commands that change or read the whole list
    // wait for it and 停止扫描 is the one thing Esc does.
    void setScanning(bool scanning);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QActionGroup *const listCommands_;
    QList<QAction *> windowKeys_;
};

} // namespace pixtally
