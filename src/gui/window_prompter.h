#pragma once

#include "common/prompter.h"

#include <memory>

namespace pixtally {

// The window's prompter, which every page and dialog of the window asks
// through. It hands each question to `shown` (real dialogs, or a test's
// script) until the program is told to end from outside; from then on
// nobody is there to answer: messages go to standard error and the session
// log category, questions are answered No and choosers cancelled.
class WindowPrompter : public Prompter
{
public:
    explicit WindowPrompter(std::unique_ptr<Prompter> shown) : shown_(std::move(shown)) {}

    void endShowing() { ending_ = true; }
    bool isEnding() const { return ending_; }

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
    std::unique_ptr<Prompter> shown_;
    bool ending_ = false;
};

} // namespace pixtally
