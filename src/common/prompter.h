#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace pixtally {

class PrompterTexts
{
    Q_DECLARE_TR_FUNCTIONS(PrompterTexts)
};

// The title of the program's messages and questions.
inline QString NoticeTitle()
{
    return PrompterTexts::tr("提示");
}

// Every modal question, message and file choice of the program goes through
// this interface. The main window owns the one that shows real dialogs;
// tests install one that answers from a script and records what was asked.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A question with Yes and No and a question icon; true only for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;

    // A question with Yes, No and Cancel and a question icon; Esc and the
    // close box answer Cancel.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(const QString &title, const QString &text) = 0;

    // A message with an OK button and an information icon.
    virtual void inform(const QString &title, const QString &text) = 0;

    // A message with an OK button and the error icon.
    virtual void showError(const QString &title, const QString &text) = 0;

    // The folder chooser; an empty result means the operator cancelled.
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;

    // The file chooser for saving: `proposedName` is the file offered, its
    // folder the one the chooser opens in (a bare name leaves the folder to
    // the chooser), `filter` the file types ("清单文件 (*.vlf);;All files (*)").
    // A typed name without an extension gains `defaultSuffix` ("vlf", no
    // dot) when it is not empty, before anything is asked about it.
    // `confirmOverwrite` lets the chooser itself ask before an existing file
    // is chosen; callers that ask their own question turn it off. An empty
    // result means the operator cancelled.
    virtual QString chooseSaveFile(const QString &title, const QString &proposedName, const QString &filter,
                                   const QString &defaultSuffix, bool confirmOverwrite) = 0;

    // The file chooser for opening an existing file, opening in
    // `startFolder`; empty when cancelled. A typed name without an extension
    // gains `defaultSuffix` ("vlf", no dot) when it is not empty.
    virtual QString chooseOpenFile(const QString &title, const QString &startFolder, const QString &filter,
                                   const QString &defaultSuffix = QString()) = 0;

    // A choice of one row of a small table (`headings` over `rows`), with
    // `acceptText` on the button that takes it (a double click takes a row
    // too). Returns the chosen row's index, -1 when cancelled.
    virtual int chooseRow(const QString &title, const QStringList &headings, const QList<QStringList> &rows,
                          const QString &acceptText) = 0;

    // Config.dat could not be written: told once (with inform()), whoever
    // wrote it (the settings, a file chooser's folder, the print dialog's
    // choices), as every later write fails for the same reason.
    void tellSettingsNotSaved(const QString &message)
    {
        if (settingsNotSavedTold_)
            return;
        settingsNotSavedTold_ = true;
        inform(NoticeTitle(), message);
    }

private:
    bool settingsNotSavedTold_ = false;
};

} // namespace pixtally
