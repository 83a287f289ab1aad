/*
 * Loads and saves the print dialog's last choices as four keys of Config.dat, all read from one
 * snapshot.
 */
#include "settings/print_choices.h"

#include <algorithm>

namespace pixtally {

namespace {

const QString kPrinter = QStringLiteral("PixtallyPrinter");
const QString kPaper = QStringLiteral("PixtallyPaper");
const QString kLandscape = QStringLiteral("PixtallyLandscape");
const QString kCopies = QStringLiteral("PixtallyCopies");

} // namespace

std::optional<PrintChoices> LoadPrintChoices(const ProfileStore &store)
{
    const IniFile file = store.snapshot();
    const QString paper = ReadProfileText(file, kPaper, QString());
    // The paper key decides whether any choices exist: if it is empty or missing, the result is
    // nothing, even when the other keys are present.
    if (paper.isEmpty())
        return std::nullopt;
    PrintChoices choices;
    choices.printer = ReadProfileText(file, kPrinter, QString());
    choices.paperKey = paper;
    choices.landscape = ReadProfileInt(file, kLandscape, 0) != 0;
    // Zero, negative or unparsable counts become one copy; for example, a stored "0" or "abc"
    // gives 1.
    choices.copies = std::max(1, ReadProfileInt(file, kCopies, 1));
    return choices;
}

std::optional<FileError> SavePrintChoices(const PrintChoices &choices, const ProfileStore &store)
{
    return store.writeTexts({
        {kPrinter, choices.printer},
        {kPaper, choices.paperKey},
        {kLandscape, choices.landscape ? QStringLiteral("1") : QStringLiteral("0")},
        {kCopies, QString::number(choices.copies)},
    });
}

} // namespace pixtally
