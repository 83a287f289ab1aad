/*
 * Answers the prompter's questions with modal Qt dialogs parented to the stored window: yes/no
 * questions, notices and folder choices.
 */
#include "app/dialog_prompter_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace pixtally {

bool DialogPrompter::askYesNo(const QString &title, const QString &text)
{
    // No is the default button, and any answer other than Yes counts as false.
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void DialogPrompter::inform(const QString &title, const QString &text)
{
    QMessageBox::information(parent_, title, text);
}

QString DialogPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent_, title, startFolder, QFileDialog::ShowDirsOnly);
}

} // namespace pixtally
