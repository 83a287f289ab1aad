/*
 * Builds the main window's commands as QActions owned by the window, each with its shortcuts and a
 * tooltip naming its first key. The constructor puts the window-wide keys on the window, narrows
 * the list keys to the focus of whatever widget later takes them, and groups the commands a scan
 * must not interrupt so that setScanning can switch them together. keepWindowKeysFrom makes this
 * object an event filter on text boxes, where eventFilter lets an enabled window key pass to the
 * window instead of the box.
 */
#include "gui/window_actions.h"

#include "gui/controls/flat_button.h"
#include "gui/controls/theme_icon.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QWidget>

namespace pixtally {

namespace {

// The window is the parent and so owns the action; with several keys the tooltip names only the
// first, in the platform's native text.
QAction *NewAction(QWidget *window, const QString &text, const QList<QKeySequence> &keys = {},
                   const QIcon &icon = QIcon())
{
    auto *action = new QAction(icon, text, window);
    action->setShortcuts(keys);
    action->setShortcutVisibleInContextMenu(true);
    // The button's tooltip names its key: "保存清单 (Ctrl+S)".
    if (keys.isEmpty())
        action->setToolTip(text);
    else
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, keys.first().toString(QKeySequence::NativeText)));
    return action;
}

// The desktop's keys for a standard command; `usual` where the desktop has
// none (a Windows-like key scheme has no key to quit).
QList<QKeySequence> Keys(QKeySequence::StandardKey key, QKeySequence usual)
{
    // keyBindings is empty where the platform binds nothing to the command; the single fallback
    // key is used then.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys.append(usual);
    return keys;
}

// Ctrl+Tab and Ctrl+Shift+Tab; X11 reports Shift+Tab as Backtab.
const QList<QKeySequence> kNextPageKeys = {QKeySequence(Qt::CTRL | Qt::Key_Tab)};
// Both forms are listed so the shortcut matches however the key is reported.
const QList<QKeySequence> kPreviousPageKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)};

} // namespace

WindowActions::WindowActions(QWidget *window)
    : QObject(window),
      settings(NewAction(window, tr("设置"), {},
                         ThemeIcon("preferences-system", QStyle::SP_FileDialogDetailedView, window))),
      exportText(
          NewAction(window, tr("导出数据为txt文件"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)})),
      exportExcel(NewAction(window, tr("导出数据为Excel文件"), {QKeySequence(Qt::CTRL | Qt::Key_E)})),
      mergeSameSize(NewAction(window, tr("尺寸相同合并数量"))),
      mergeWithinFolder(NewAction(window, tr("仅合并路同路径下的文件"))),
      print(NewAction(window, tr("打印"), Keys(QKeySequence::Print, Qt::CTRL | Qt::Key_P),
                      ThemeIcon("document-print", QStyle::SP_FileIcon, window))),
      visitHomePage(NewAction(window, tr("访问主页"), Keys(QKeySequence::HelpContents, Qt::Key_F1))),
      about(NewAction(window, tr("关于"))), applyToSelectedRows(NewAction(window, tr("应用于选中行"))),
      applyToAllRows(NewAction(window, tr("应用于所有行"))),
      saveList(NewAction(window, tr("保存清单"), Keys(QKeySequence::Save, Qt::CTRL | Qt::Key_S))),
      importList(NewAction(window, tr("导入清单"), Keys(QKeySequence::Open, Qt::CTRL | Qt::Key_O))),
      restoreKeptList(NewAction(window, tr("恢复上次清单"))),
      blankRow(NewAction(window, tr("空行"), {}, ThemeIcon("list-add", QStyle::SP_FileIcon, window))),
      deleteRows(NewAction(window, tr("删除"), Keys(QKeySequence::Delete, Qt::Key_Delete),
                           ThemeIcon("edit-delete", QStyle::SP_TrashIcon, window))),
      clearTable(
          NewAction(window, tr("清空"), {}, ThemeIcon("edit-clear", QStyle::SP_DialogResetButton, window))),
      copyRows(NewAction(window, tr("复制"), Keys(QKeySequence::Copy, Qt::CTRL | Qt::Key_C))),
      openFile(NewAction(window, tr("打开文件"))), openFileFolder(NewAction(window, tr("打开文件所在目录"))),
      startScan(NewAction(window, tr("开始扫描"), {QKeySequence(Qt::Key_F5)})),
      stopScan(NewAction(window, tr("停止扫描"), {QKeySequence(Qt::Key_Escape)})),
      nextPage(NewAction(window, tr("下一页"), kNextPageKeys)),
      previousPage(NewAction(window, tr("上一页"), kPreviousPageKeys)),
      quit(NewAction(window, tr("退出"), Keys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q))),
      listCommands_(new QActionGroup(this))
{
    // Only the two merge options are switches; every other action is a plain command.
    mergeSameSize->setCheckable(true);
    mergeWithinFolder->setCheckable(true);
    // This list is also what eventFilter checks, so a key put on the window here is kept from the
    // text boxes as well.
    windowKeys_ = {exportText, exportExcel, print,    visitHomePage, saveList, importList,
                   startScan,  stopScan,    nextPage, previousPage,  quit};
    window->addActions(windowKeys_);
    // Delete and Copy then act only while a widget they are added to, or one of its children, has
    // the focus.
    for (QAction *action : listKeys())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    // With no exclusion the group only enables or disables its members together; checking one
    // never unchecks another.
    listCommands_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction *action :
         {settings, exportText, exportExcel, print, applyToSelectedRows, applyToAllRows, saveList, importList,
          restoreKeptList, blankRow, deleteRows, clearTable, startScan})
        listCommands_->addAction(action);
    // No scan runs at start; setScanning turns it on.
    stopScan->setEnabled(false);
}

void WindowActions::keepWindowKeysFrom(const QList<QWidget *> &textBoxes)
{
    for (QWidget *box : textBoxes)
        box->installEventFilter(this);
}

bool WindowActions::eventFilter(QObject *watched, QEvent *event)
{
    // Left unaccepted, the key goes on to the window's shortcuts instead of
    // the box.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *action : std::as_const(windowKeys_)) {
            // Ignoring the override while returning true keeps the box from claiming the key, so
            // it goes to the shortcut system and the window's action fires.
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QList<QAction *> WindowActions::listKeys() const
{
    return {deleteRows, copyRows};
}

void WindowActions::setScanning(bool scanning)
{
    // Disabling the group disables each of its actions, startScan among them, while stopScan moves
    // the opposite way.
    listCommands_->setEnabled(!scanning);
    stopScan->setEnabled(scanning);
}

} // namespace pixtally
