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

void DialogPrompter::showError(const QString &title, const QString &text)
{
    QMessageBox::critical(parent_, title, text);
}

QString DialogPrompter::chooseSaveFile(const QString &title, const QString &proposedName,
                                       const QString &filter, bool confirmOverwrite)
{
    QFileDialog::Options options;
    if (!confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent_, title, proposedName, filter, nullptr, options);
}

QString DialogPrompter::chooseOpenFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent_, title, QString(), filter);
}

QString DialogPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent_, title, startFolder, QFileDialog::ShowDirsOnly);
}

} // namespace pixtally
