#pragma once

#include "app/profile_store.h"
#include "app/settings.h"

#include <QString>

#include <array>

namespace pixtally {

// Widths of result columns 1 to 12 in column order: index 0 is column 1
// "文件夹名", index 11 is column 12 "金额". Width 0 hides a column.
constexpr int kWidthColumnCount = 12;
using ColumnWidths = std::array<int, kWidthColumnCount>;

// One width key of Config.dat: its name, the result column it sizes and its
// member of the record (a missing key gives the column's default width). The table lists the keys in
// the order they are read and written.
struct ColumnWidthKey
{
    const char *key;
    int column;
    int Settings::*member;
};
const std::array<ColumnWidthKey, kWidthColumnCount> &ColumnWidthKeys();

// The record's loaded widths, in column order, for sizing the result list.
ColumnWidths ColumnWidthsOf(const Settings &settings);

struct LoadedSettings
{
    Settings settings;
    bool blListThunmPic = true; // the thumbnail page shows thumbnails
};

// Reads every key of the record (and the thumbnail switch) from one look at
// Config.dat; missing keys give the defaults. A `dw` that is none of the
// three unit texts gives centimetres. Values are taken as they are, with no
// range check: the table clamps the decimals when it formats.
LoadedSettings LoadSettings(const ProfileStore &store = ProfileStore());

// Written when the main window closes: the result list's twelve widths as
// they are at that moment, then the thumbnail switch.
void SaveWindowSettings(const ColumnWidths &widths, bool blListThunmPic,
                        const ProfileStore &store = ProfileStore());

// Written after a merge option changed: imenucheck1, then imenucheck2.
void SaveMergeOptions(const Settings &settings, const ProfileStore &store = ProfileStore());

// What the settings dialog shows and hands back on closing, named as the
// keys. Texts are those of the boxes as the operator left them; PrintName
// is the footer box's text with its line breaks as CR LF.
struct DialogSettings
{
    bool blRunByMenu = false;
    bool blAlertColor = false;
    QString AlertPix;
    QString PrintTile;
    QString PrintName;
    QString PrintLineHeight;
    QString dw;
    QString je;
    QString mj;
    bool blPrintTime = true;
};

struct DialogSettingsShown
{
    DialogSettings values;
    // The column boxes, in column order: checked when the stored width is
    // not 0 (and when the key is missing).
    std::array<bool, kWidthColumnCount> columnChecked{};
};

// What the settings dialog shows when it opens: the file's keys (not the
// record), with the footer's markers turned into line breaks.
DialogSettingsShown ReadDialogSettings(const ProfileStore &store = ProfileStore());

// Written when the settings dialog closes, however it is closed: every key
// the dialog shows, with the result list's widths at that moment (not the
// column boxes). The record takes the alert switch and threshold, the print
// title, footer (stored form), row height and scan-time switch; the unit and
// decimals were set when chosen, and a text typed into their boxes counts
// from the next start on.
void SaveDialogSettings(const DialogSettings &shown, const ColumnWidths &widths, Settings &record,
                        const ProfileStore &store = ProfileStore());

} // namespace pixtally
