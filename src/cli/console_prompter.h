#pragma once

#include "common/prompter.h"

#include <cstdio>

namespace pixtally::cli {

// The command-line tool's answers: messages go to standard error, a question
// is answered Yes (the tool only runs what it was told to), and there is no
// folder to choose.
class ConsolePrompter : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &) override { return true; }
    void inform(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
};

} // namespace pixtally::cli
