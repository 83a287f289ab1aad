#pragma once

#include "settings/profile_store.h"
#include "settings/settings.h"

#include <QString>

#include <array>
#include <optional>

namespace pixtally {

// Reads every setting from one look at Config.dat; missing keys give the
// defaults. A unit text that is none of the three gives centimetres. Values
// are taken as they are, with no range check: the table clamps the decimals
// when it formats. The row number and the two centimetre columns are not
// kept in the file and get their default widths.
Settings LoadSettings(const ProfileStore &store = ProfileStore());

// Written when the main window closes: the result list's widths as they are
// at that moment, the thumbnail switch, then the window's placement (an empty
// part of it is not written). Like every Save… here, returns why when
// Config.dat could not be written (the old file is then kept as it was).
std::optional<FileError> SaveWindowSettings(const ColumnWidths &widths, bool showThumbnails,
                                            const WindowPlacement &placement,
                                            const ProfileStore &store = ProfileStore());

// Written after a merge option changed.
std::optional<FileError> SaveMergeOptions(const Settings &settings,
                                          const ProfileStore &store = ProfileStore());

// Written when the operator chose the language for the next start.
std::optional<FileError> SaveLanguageChoice(LanguageChoice choice,
                                            const ProfileStore &store = ProfileStore());

// The language the programs speak from their start: the operator's choice
// kept in Config.dat, else the locale's.
UiLanguage ProgramUiLanguage(const ProfileStore &store = ProfileStore());

// Written when a change of unit or decimals is undone or done again.
std::optional<FileError> SaveUnitAndDecimals(const Settings &settings,
                                             const ProfileStore &store = ProfileStore());

// What the settings dialog shows and hands back on closing. Texts are those
// of the boxes as the operator left them; the footer is the box's text with
// its line breaks as CR LF.
struct DialogSettings
{
    bool fileManagerEntry = false;
    bool markLowResolution = false;
    QString lowResolutionThreshold;
    QString printTitle;
    QString printFooter;
    QString printRowHeight;
    QString lengthUnit;
    QString amountDecimals;
    QString areaDecimals;
    bool printTimes = true;
};

struct DialogSettingsShown
{
    DialogSettings values;
    // The column boxes by column number: checked when the stored width is
    // not 0 (and when the key is missing). Columns not kept in the file stay
    // unchecked.
    std::array<bool, kResultColumnCount> columnChecked{};
};

// What the settings dialog shows when it opens: the file's keys (not the
// record), with the footer's markers turned into line breaks.
DialogSettingsShown ReadDialogSettings(const ProfileStore &store = ProfileStore());

// Written when the settings dialog closes, however it is closed: every key
// the dialog shows, with the result list's widths at that moment (not the
// column boxes). The record takes the alert switch and threshold, the print
// title, footer (stored form), row height and times switch; the unit and
// decimals were set when chosen, and a text typed into their boxes counts
// from the next start on.
std::optional<FileError> SaveDialogSettings(const DialogSettings &shown, const ColumnWidths &widths,
                                            Settings &record, const ProfileStore &store = ProfileStore());

} // namespace pixtally
