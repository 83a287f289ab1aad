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

    // The folder chooser; an empty result means the operator cancelled.
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;

    // The file chooser for saving, proposing `defaultName` and offering the
    // file types of `filter` ("PDF文件 (*.pdf)"); an empty result means the
    // operator cancelled. Replacing an existing file has been confirmed.
    virtual QString chooseSaveFile(const QString &title, const QString &defaultName,
                                   const QString &filter) = 0;
};

} // namespace pixtally
