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
    void inform(const QString &title, const QString &text) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;

private:
    QWidget *parent_;
};

} // namespace pixtally
