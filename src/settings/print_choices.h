#pragma once

#include "settings/profile_store.h"

#include <QString>

#include <optional>

namespace pixtally {

// What the operator last chose in the print dialog, offered again by the
// next one: the printer (empty when the quote went to a file), the paper by
// Qt's page-size key ("A4", "Letter", …), its orientation and the copies.
struct PrintChoices
{
    QString printer;
    QString paperKey;
    bool landscape = false;
    int copies = 1;

    friend bool operator==(const PrintChoices &, const PrintChoices &) = default;
};

// Nothing until a print dialog was confirmed once.
std::optional<PrintChoices> LoadPrintChoices(const ProfileStore &store = ProfileStore());
// Kept in Config.dat under keys of our own; returns why when it could not
// be written.
std::optional<FileError> SavePrintChoices(const PrintChoices &choices,
                                          const ProfileStore &store = ProfileStore());

} // namespace pixtally
