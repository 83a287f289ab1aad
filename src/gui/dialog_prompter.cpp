/*
 * Implements the Prompter questions and choosers with Qt message boxes, file dialogs and a small
 * list dialog, all parented through dialogParent. Each method blocks in a modal exec or static
 * call and turns the result into a plain value. That value is a bool, an Answer, a path that is
 * empty on cancel, or a row index that is -1 on cancel. Start folders pass through
 * FolderTheDialogReaches, so a dialog opens near the wanted place even when that folder itself
 * cannot be found.
 */
#include "gui/dialog_prompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pixtally {

namespace {

// The file dialog reads every name as UTF-8, so a folder named in GBK (which
// the program knows by its Chinese text) is no folder to it, and a dialog
// given a folder it cannot find opens in the working folder. It opens in the
// nearest folder above that it can reach instead.
QString FolderTheDialogReaches(QString folder)
{
    // Climbs one level at a time until it reaches a folder that exists: "/data/orders/old" with
    // only "/data" present gives "/data". An empty input stays empty.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // The path of a root is the root itself, so when no progress is made there is no folder
        // above, and an empty string lets the dialog choose.
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

} // namespace

QWidget *DialogPrompter::dialogParent() const
{
    // A hidden main window gives way to the active window when there is one; otherwise parent_ is
    // used even while it is hidden.
    if (parent_ && !parent_->isVisible() && QApplication::activeWindow())
        return QApplication::activeWindow();
    return parent_;
}

// Yes is the default button, as in the message boxes operators know.
bool DialogPrompter::askYesNo(const QString &title, const QString &text)
{
    return QMessageBox::question(dialogParent(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

Prompter::Answer DialogPrompter::askYesNoCancel(const QString &title, const QString &text)
{
    // Any result other than Yes or No, including the Cancel button and Escape, maps to Cancel
    // through the default branch.
    switch (QMessageBox::question(dialogParent(), title, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void DialogPrompter::inform(const QString &title, const QString &text)
{
    QMessageBox::information(dialogParent(), title, text);
}

void DialogPrompter::showError(const QString &title, const QString &text)
{
    QMessageBox::critical(dialogParent(), title, text);
}

QString DialogPrompter::chooseSaveFile(const QString &title, const QString &proposedName,
                                       const QString &filter, const QString &defaultSuffix,
                                       bool confirmOverwrite)
{
    QString folder;
    QString name = proposedName;
    // Only a proposed name with a slash carries a folder; a bare name leaves folder empty, so the
    // dialog starts in its own default folder.
    if (proposedName.contains(QLatin1Char('/'))) {
        const QFileInfo proposed(proposedName);
        folder = FolderTheDialogReaches(proposed.path());
        name = proposed.fileName();
    }
    QFileDialog dialog(dialogParent(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option is the inverse of the flag: confirmOverwrite true clears DontConfirmOverwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    // The dialog adds it before it asks about replacing a file, so the
    // question is about the file that will be written.
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(name);
    // A rejected dialog and an empty selection both give an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompter::chooseOpenFile(const QString &title, const QString &startFolder,
                                       const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(dialogParent(), title, FolderTheDialogReaches(startFolder), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

int DialogPrompter::chooseRow(const QString &title, const QStringList &headings,
                              const QList<QStringList> &rows, const QString &acceptText)
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    auto *list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("rowChoices"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headings);
    for (const QStringList &row : rows)
        list->addTopLevelItem(new QTreeWidgetItem(row));
    for (int column = 0; column < headings.size(); ++column)
        list->resizeColumnToContents(column);
    // The first row starts as current, so accepting at once picks it; with no rows nothing is
    // current and the method returns -1.
    if (!rows.isEmpty())
        list->setCurrentItem(list->topLevelItem(0));
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *accept = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    accept->setDefault(true);
    buttons->addButton(PrompterTexts::tr("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // The accept button is enabled only while some item is current.
    QObject::connect(list, &QTreeWidget::currentItemChanged, accept,
                     [accept](QTreeWidgetItem *current) { accept->setEnabled(current != nullptr); });
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(560, 320);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return -1;
    // Items were added in the order of rows, so the top-level index is the index into rows.
    return list->indexOfTopLevelItem(list->currentItem());
}

QString DialogPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    // startFolder is passed as it is, without FolderTheDialogReaches.
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder, QFileDialog::ShowDirsOnly);
}

} // namespace pixtally
