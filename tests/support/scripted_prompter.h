#pragma once

#include "common/prompter.h"

#include <QQueue>
#include <QStringList>

namespace pixtally::test {

// Answers questions from a queue (No when it runs dry) and records every
// title and text it was shown, so tests can check what the operator saw.
class ScriptedPrompter : public Prompter
{
public:
    QQueue<bool> yesNoAnswers;
    QQueue<QString> folderAnswers;
    QQueue<QString> saveFileAnswers;
    QStringList shown; // "title|text" in the order shown

    bool askYesNo(const QString &title, const QString &text) override
    {
        shown << title + QLatin1Char('|') + text;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
    }
    void inform(const QString &title, const QString &text) override
    {
        shown << title + QLatin1Char('|') + text;
    }
    QString chooseFolder(const QString &title, const QString &) override
    {
        shown << title;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }
    QString chooseSaveFile(const QString &title, const QString &, const QString &) override
    {
        shown << title;
        return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
    }
};

} // namespace pixtally::test
