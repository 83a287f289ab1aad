/*
 * Routes each prompt either to the wrapped prompter or, once endShowing has set ending_, to
 * answers that need nobody. From then on, messages are written out and yes/no questions get No.
 * The three-way question also gets No rather than Cancel, and every chooser gives an empty string
 * or -1. Nothing clears the flag, so the switch happens once and for good.
 */
#include "gui/window_prompter.h"

#include "common/diagnostics.h"

#include <cstdio>

namespace pixtally {

namespace {

// What would have been shown while the program ends.
void Untold(const QString &text)
{
    // Goes to the session log category and also to standard error, so the text survives even when
    // that category is disabled.
    qCWarning(lcSession).noquote() << text;
    // qPrintable gives the local 8-bit encoding. The text is passed as an argument, not as the
    // format, so any percent signs in it print as they are.
    std::fprintf(stderr, "pixtally: %s\n", qPrintable(text));
}

} // namespace

bool WindowPrompter::askYesNo(const QString &title, const QString &text)
{
    if (!ending_)
        return shown_->askYesNo(title, text);
    Untold(text);
    return false;
}

Prompter::Answer WindowPrompter::askYesNoCancel(const QString &title, const QString &text)
{
    if (!ending_)
        return shown_->askYesNoCancel(title, text);
    Untold(text);
    return Answer::No;
}

void WindowPrompter::inform(const QString &title, const QString &text)
{
    if (ending_)
        return Untold(text);
    shown_->inform(title, text);
}

void WindowPrompter::showError(const QString &title, const QString &text)
{
    if (ending_)
        return Untold(text);
    shown_->showError(title, text);
}

QString WindowPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    // An empty string is the chooser's "no choice".
    return ending_ ? QString() : shown_->chooseFolder(title, startFolder);
}

QString WindowPrompter::chooseSaveFile(const QString &title, const QString &proposedName,
                                       const QString &filter, const QString &defaultSuffix,
                                       bool confirmOverwrite)
{
    return ending_ ? QString()
                   : shown_->chooseSaveFile(title, proposedName, filter, defaultSuffix, confirmOverwrite);
}

QString WindowPrompter::chooseOpenFile(const QString &title, const QString &startFolder,
                                       const QString &filter, const QString &defaultSuffix)
{
    return ending_ ? QString() : shown_->chooseOpenFile(title, startFolder, filter, defaultSuffix);
}

int WindowPrompter::chooseRow(const QString &title, const QStringList &headings,
                              const QList<QStringList> &rows, const QString &acceptText)
{
    // -1 is the row chooser's "no row chosen".
    return ending_ ? -1 : shown_->chooseRow(title, headings, rows, acceptText);
}

} // namespace pixtally
