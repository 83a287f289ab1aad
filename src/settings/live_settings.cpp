#include "settings/live_settings.h"

#include "common/text_file.h"

namespace pixtally {

namespace {

// The system's reason in the write error of `path` (CannotWriteMessage in
// whichever language it speaks), or the whole message when it is another.
QString ReasonIn(const QString &error, const QString &path)
{
    const QChar mark(0xFFFF); // in no message: a noncharacter
    const QString around = CannotWriteMessage(path, mark);
    const qsizetype at = around.indexOf(mark);
    const QStringView before = QStringView(around).left(at);
    const QStringView after = QStringView(around).mid(at + 1);
    if (error.size() < before.size() + after.size() || !error.startsWith(before) || !error.endsWith(after))
        return error;
    return error.mid(before.size(), error.size() - before.size() - after.size());
}

} // namespace

LiveSettings::LiveSettings(ProfileStore store, QObject *parent)
    : QObject(parent), store_(std::move(store)), values_(LoadSettings(store_))
{
}

void LiveSettings::reload()
{
    values_ = LoadSettings(store_);
}

UnitAndDecimals LiveSettings::unitAndDecimals() const
{
    return UnitAndDecimals{values_.lengthUnit, values_.areaDecimals, values_.amountDecimals};
}

void LiveSettings::chooseUnitAndDecimals(const UnitAndDecimals &values)
{
    values_.lengthUnit = values.lengthUnit;
    values_.areaDecimals = values.areaDecimals;
    values_.amountDecimals = values.amountDecimals;
    Q_EMIT unitOrDecimalsChanged(true);
}

void LiveSettings::restoreUnitAndDecimals(const UnitAndDecimals &values)
{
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
    const Settings before = values_;
    noteWrite(SaveDialogSettings(shown, widths, values_, store_));
    if (values_.markLowResolution != before.markLowResolution ||
        values_.lowResolutionThreshold != before.lowResolutionThreshold)
        Q_EMIT alertChanged();
    if (values_.printTitle != before.printTitle || values_.printFooter != before.printFooter ||
        values_.printRowHeight != before.printRowHeight || values_.printTimes != before.printTimes)
        Q_EMIT printSettingsChanged();
}

void LiveSettings::saveWindow(const ColumnWidths &widths, const WindowPlacement &placement)
{
    noteWrite(SaveWindowSettings(widths, values_.showThumbnails, placement, store_));
}

QString LiveSettings::SaveFailedMessage(const QString &path, const QString &reason)
{
    return tr("无法保存设置：%1（%2）").arg(path, reason);
}

void LiveSettings::noteWrite(const std::optional<QString> &error)
{
    if (!error || failureAnnounced_)
        return;
    failureAnnounced_ = true;
    Q_EMIT saveFailed(SaveFailedMessage(store_.path(), ReasonIn(*error, store_.path())));
}

} // namespace pixtally
