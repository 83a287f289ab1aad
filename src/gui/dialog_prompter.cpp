#include "gui/dialog_prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace pixtally {

// Yes is the default button, as in the message boxes operators know.
bool DialogPrompter::askYesNo(const QString &title, const QString &text)
{
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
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
