#include "gui/dialog_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace pixtally {

QWidget *DialogPrompter::dialogParent() const
{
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

void DialogPrompter::inform(const QString &title, const QString &text)
{
    QMessageBox::information(dialogParent(), title, text);
}

void DialogPrompter::showError(const QString &title, const QString &text)
{
    QMessageBox::critical(dialogParent(), title, text);
}

QString DialogPrompter::chooseSaveFile(const QString &title, const QString &proposedName,
                                       const QString &filter, bool confirmOverwrite)
{
    QFileDialog::Options options;
    if (!confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(dialogParent(), title, proposedName, filter, nullptr, options);
}

QString DialogPrompter::chooseOpenFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), title, QString(), filter);
}

QString DialogPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder, QFileDialog::ShowDirsOnly);
}

} // namespace pixtally
