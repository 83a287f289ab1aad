#pragma once

#include "settings/config_file.h"
#include "settings/profile_store.h"
#include "settings/settings.h"

#include <QObject>
#include <QString>

#include <optional>

namespace pixtally {

// What a change of the length unit or the decimals touches besides the rows.
struct UnitAndDecimals
{
    LengthUnit lengthUnit = LengthUnit::Centimetre;
    int areaDecimals = 0;
    int amountDecimals = 0;

    friend bool operator==(const UnitAndDecimals &, const UnitAndDecimals &) = default;
};

// The window's settings, with one owner: what changes them goes through
// here, and whoever depends on a concern (the table, the list, the menus)
// hears of its change. Writes to Config.dat that fail are announced once a
// session.
class LiveSettings : public QObject
{
    Q_OBJECT

public:
    explicit LiveSettings(ProfileStore store = ProfileStore(), QObject *parent = nullptr);

    const Settings &values() const { return values_; }
    // Config.dat read again, announcing nothing (the window at its start).
    void reload();

    UnitAndDecimals unitAndDecimals() const;
    // The operator chose a unit or decimals: the rows follow, unless they are
    // what the rows already show. Written to Config.dat with the rest of the
    // settings dialog.
    void chooseUnitAndDecimals(const UnitAndDecimals &values);
    // Undo or redo put the unit and decimals back with the rows as they
    // were: written at once, the rows left alone.
    void restoreUnitAndDecimals(const UnitAndDecimals &values);

    // A column shown again (its fixed width) or hidden (0).
    void showColumn(int column, int width);

    // The 合并 menu's two switches, written at once.
    void setMergeOptions(bool sameSize, bool withinFolder);

    void setShowThumbnails(bool show) { values_.showThumbnails = show; }

    // The language of the window from its next start, written at once.
    void chooseLanguage(LanguageChoice choice);

    // The settings dialog closed: every key it shows is written, with the
    // list's column widths; the alert and print settings take effect (the
    // print settings are read when a quote is printed).
    void takeDialogSettings(const DialogSettings &shown, const ColumnWidths &widths);

    // The window closed: the list's widths, the thumbnail switch and its
    // placement are written.
    void saveWindow(const ColumnWidths &widths, const WindowPlacement &placement);

    // The message for a failed write of Config.dat: its path and the
    // system's reason.
    static QString SaveFailedMessage(const FileError &error);

Q_SIGNALS:
    // `rowsFollow`: the rows are to be computed again in the new unit and
    // decimals; false when they already are as they should be (undo, redo).
    void unitOrDecimalsChanged(bool rowsFollow);
    void alertChanged();
    void columnShown(int column, int width);
    void mergeOptionsChanged();
    // The first failed write of the session; later ones are not announced.
    void saveFailed(const QString &message);

private:
    void noteWrite(const std::optional<FileError> &error);

    ProfileStore store_;
    Settings values_;
    bool failureAnnounced_ = false;
};

} // namespace pixtally
