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

QString DialogPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder, QFileDialog::ShowDirsOnly);
}

QString DialogPrompter::chooseSaveFile(const QString &title, const QString &defaultName,
                                       const QString &filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), title, defaultName, filter);
}

} // namespace pixtally
