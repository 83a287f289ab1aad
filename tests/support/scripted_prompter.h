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
    QQueue<Answer> yesNoCancelAnswers; // No when it runs dry
    QQueue<QString> folderAnswers;
    QQueue<QString> fileAnswers; // for both file choosers, empty (cancel) when it runs dry
    QQueue<int> rowAnswers;      // for chooseRow, -1 (cancel) when it runs dry
    QStringList shown;           // "title|text" in the order shown
    QString lastDefaultSuffix;   // what the last file chooser was given
    QStringList chooserFolders;  // the folder each file or folder chooser opened in, in order
    QStringList chooserRows;     // the rows the last chooseRow offered

    bool askYesNo(const QString &title, const QString &text) override
    {
        shown << title + QLatin1Char('|') + text;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
    }
    Answer askYesNoCancel(const QString &title, const QString &text) override
    {
        shown << title + QLatin1Char('|') + text;
        return yesNoCancelAnswers.isEmpty() ? Answer::No : yesNoCancelAnswers.dequeue();
    }
    void inform(const QString &title, const QString &text) override
    {
        shown << title + QLatin1Char('|') + text;
    }
    void showError(const QString &title, const QString &text) override
    {
        shown << QStringLiteral("error:") + title + QLatin1Char('|') + text;
    }
    QString chooseSaveFile(const QString &title, const QString &proposedName, const QString &filter,
                           const QString &defaultSuffix, bool) override
    {
        shown << title + QLatin1Char('|') + proposedName + QLatin1Char('|') + filter;
        // The folder in front of the proposed name ("" for a bare name).
        const qsizetype slash = proposedName.lastIndexOf(QLatin1Char('/'));
        chooserFolders << (slash < 0 ? QString() : proposedName.left(slash == 0 ? 1 : slash));
        lastDefaultSuffix = defaultSuffix;
        return fileAnswers.isEmpty() ? QString() : WithSuffix(fileAnswers.dequeue(), defaultSuffix);
    }
    QString chooseOpenFile(const QString &title, const QString &startFolder, const QString &filter,
                           const QString &defaultSuffix) override
    {
        shown << title + QLatin1Char('|') + startFolder + QLatin1Char('|') + filter;
        chooserFolders << startFolder;
        lastDefaultSuffix = defaultSuffix;
        return fileAnswers.isEmpty() ? QString() : WithSuffix(fileAnswers.dequeue(), defaultSuffix);
    }
    // Records the title and every row ("a|b|c"), then answers from the queue.
    int chooseRow(const QString &title, const QStringList &headings, const QList<QStringList> &rows,
                  const QString &acceptText) override
    {
        shown << title + QLatin1Char('|') + headings.join(QLatin1Char('|')) + QLatin1Char('|') + acceptText;
        chooserRows.clear();
        for (const QStringList &row : rows)
            chooserRows << row.join(QLatin1Char('|'));
        return rowAnswers.isEmpty() ? -1 : rowAnswers.dequeue();
    }
    QString chooseFolder(const QString &title, const QString &startFolder) override
    {
        shown << title;
        chooserFolders << startFolder;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }

    // What Qt's file chooser hands back for a typed name: the default suffix
    // added to a file name without a dot.
    static QString WithSuffix(const QString &answer, const QString &defaultSuffix)
    {
        const QString name = answer.mid(answer.lastIndexOf(QLatin1Char('/')) + 1);
        if (answer.isEmpty() || defaultSuffix.isEmpty() || name.contains(QLatin1Char('.')))
            return answer;
        return answer + QLatin1Char('.') + defaultSuffix;
    }
};

} // namespace pixtally::test
