/*
 * Holds the window's settings as loaded from its ProfileStore and applies each change to that
 * copy. It writes the affected keys through the Save functions and emits the signal that its
 * listeners wait on. Every write result passes through noteWrite, which turns only the session's
 * first failure into a saveFailed message.
 */
#include "settings/live_settings.h"

namespace pixtally {

LiveSettings::LiveSettings(ProfileStore store, QObject *parent)
    : QObject(parent), store_(std::move(store)), values_(LoadSettings(store_))
{
}

void LiveSettings::reload()
{
    // Replaces the whole copy, so a unit or decimals choice that has not yet been written is lost.
    values_ = LoadSettings(store_);
}

UnitAndDecimals LiveSettings::unitAndDecimals() const
{
    return UnitAndDecimals{values_.lengthUnit, values_.areaDecimals, values_.amountDecimals};
}

void LiveSettings::chooseUnitAndDecimals(const UnitAndDecimals &values)
{
    // Chosen again as it is (a combo box announces that too): the rows are
    // already computed so, and amounts typed by hand stay.
    if (values == unitAndDecimals())
        return;
    values_.lengthUnit = values.lengthUnit;
    values_.areaDecimals = values.areaDecimals;
    values_.amountDecimals = values.amountDecimals;
    Q_EMIT unitOrDecimalsChanged(true);
}

void LiveSettings::restoreUnitAndDecimals(const UnitAndDecimals &values)
{
    // There is no equality check here, unlike chooseUnitAndDecimals, so restoring the current
    // values still writes and emits.
    values_.lengthUnit = values.lengthUnit;
    values_.areaDecimals = values.areaDecimals;
    values_.amountDecimals = values.amountDecimals;
    noteWrite(SaveUnitAndDecimals(values_, store_));
    Q_EMIT unitOrDecimalsChanged(false);
}

void LiveSettings::showColumn(int column, int width)
{
    Q_EMIT columnShown(column, width);
}

void LiveSettings::setMergeOptions(bool sameSize, bool withinFolder)
{
    values_.mergeSameSize = sameSize;
    values_.mergeWithinFolder = withinFolder;
    noteWrite(SaveMergeOptions(values_, store_));
    Q_EMIT mergeOptionsChanged();
}

void LiveSettings::chooseLanguage(LanguageChoice choice)
{
    values_.language = choice;
    noteWrite(SaveLanguageChoice(choice, store_));
}

void LiveSettings::takeDialogSettings(const DialogSettings &shown, const ColumnWidths &widths)
{
    // Kept so the alert switch and threshold can be compared after SaveDialogSettings has changed
    // values_ through its record parameter.
    const Settings before = values_;
    noteWrite(SaveDialogSettings(shown, widths, values_, store_));
    if (values_.markLowResolution != before.markLowResolution ||
        values_.lowResolutionThreshold != before.lowResolutionThreshold)
        Q_EMIT alertChanged();
}

void LiveSettings::saveWindow(const ColumnWidths &widths, const WindowPlacement &placement)
{
    noteWrite(SaveWindowSettings(widths, values_.showThumbnails, placement, store_));
}

QString LiveSettings::SaveFailedMessage(const FileError &error)
{
    return tr("无法保存设置：%1（%2）").arg(error.path, error.reason);
}

void LiveSettings::noteWrite(const std::optional<FileError> &error)
{
    // A successful write, or any failure after the first, emits nothing; the flag is never
    // cleared, so it lasts as long as this object.
    if (!error || failureAnnounced_)
        return;
    failureAnnounced_ = true;
    Q_EMIT saveFailed(SaveFailedMessage(*error));
}

} // namespace pixtally
