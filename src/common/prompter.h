#pragma once

#include <QString>

namespace pixtally {

// Every modal question, message and file choice of the program goes through
// this interface. The main window owns the one that shows real dialogs;
// tests install one that answers from a script and records what was asked.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A question with Yes and No and a question icon; true only for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;

    // A message with an OK button and an information icon.
    virtual void inform(const QString &title, const QString &text) = 0;

    // A message with an OK button and the error icon.
    virtual void showError(const QString &title, const QString &text) = 0;

    // The folder chooser; an empty result means the operator cancelled.
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;

    // The file chooser for saving: `proposedName` is the file name offered,
    // `filter` the file types ("清单文件 (*.vlf);;All files (*)").
    // `confirmOverwrite` lets the chooser itself ask before an existing file
    // is chosen; callers that ask their own question turn it off. An empty
    // result means the operator cancelled.
    virtual QString chooseSaveFile(const QString &title, const QString &proposedName, const QString &filter,
                                   bool confirmOverwrite) = 0;

    // The file chooser for opening an existing file; empty when cancelled.
    virtual QString chooseOpenFile(const QString &title, const QString &filter) = 0;
};

} // namespace pixtally
