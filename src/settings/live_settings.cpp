#include "settings/live_settings.h"

#include <utility>

namespace pixtally {

namespace {

// The system's reason in a write error, which ends with it in brackets
// ("无法写入文件：path（reason）", "Cannot write path (reason)"), or the
// whole message when it carries none.
QString ReasonIn(const QString &error)
{
    for (const auto &[open, close] : {std::pair{u'（', u'）'}, std::pair{u'(', u')'}}) {
        if (!error.endsWith(QChar(close)))
            continue;
        const qsizetype at = error.lastIndexOf(QChar(open));
        if (at >= 0)
            return error.mid(at + 1, error.size() - at - 2);
    }
    return error;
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
    Q_EMIT saveFailed(SaveFailedMessage(store_.path(), ReasonIn(*error)));
}

} // namespace pixtally
