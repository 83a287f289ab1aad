#pragma once

#include "common/prompter.h"

class QWidget;

namespace pixtally {

// The Prompter that shows real message boxes and file dialogs.
class DialogPrompter : public Prompter
{
public:
    explicit DialogPrompter(QWidget *parent) : parent_(parent) {}

    bool askYesNo(const QString &title, const QString &text) override;
    Answer askYesNoCancel(const QString &title, const QString &text) override;
    void inform(const QString &title, const QString &text) override;
    void showError(const QString &title, const QString &text) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
    QString chooseSaveFile(const QString &title, const QString &proposedName, const QString &filter,
                           const QString &defaultSuffix, bool confirmOverwrite) override;
    QString chooseOpenFile(const QString &title, const QString &startFolder, const QString &filter,
                           const QString &defaultSuffix) override;
    int chooseRow(const QString &title, const QStringList &headings, const QList<QStringList> &rows,
                  const QString &acceptText) override;

private:
    // Over the main window, or over the window in use while it is hidden
    // (the print preview).
    QWidget *dialogParent() const;

    QWidget *parent_;
};

} // namespace pixtally
