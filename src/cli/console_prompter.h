#pragma once

#include "common/prompter.h"

#include <cstdio>

namespace pixtally::cli {

// The command-line tool's answers: messages go to standard error, a question
// is answered Yes (the tool only runs what it was told to), and there is no
// folder or file to choose: the command line names them.
class ConsolePrompter : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &) override { return true; }
    Answer askYesNoCancel(const QString &, const QString &) override { return Answer::Yes; }
    void inform(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    void showError(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &, const QString &, bool) override
    {
        return {};
    }
    QString chooseOpenFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    int chooseRow(const QString &, const QStringList &, const QList<QStringList> &, const QString &) override
    {
        return -1;
    }
};

} // namespace pixtally::cli
