/*
 * Maps each length unit to its factor from centimetres, its fixed stored text, and its translated
 * caption and column headings. The stored texts and the captions convert into each other, so the
 * dialog's unit box can show captions while Config.dat keeps texts that are the same in every
 * language.
 */
#include "settings/length_unit.h"

#include <QCoreApplication>

namespace pixtally {

namespace {

class UnitTexts
{
    // Gives tr() a context of its own, so every caption below is translated under UnitTexts.
    Q_DECLARE_TR_FUNCTIONS(UnitTexts)
};

} // namespace

double UnitFactor(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return 0.01;
    case LengthUnit::Inch:
        // Multiplying centimetres by this gives inches: 254 cm times it is 100 inches, up to
        // rounding.
        return 0.39370078740157477;
    case LengthUnit::Centimetre:
        break;
    }
    // Centimetre, and any value outside the three enumerators, gives 1.
    return 1.0;
}

QString UnitSettingText(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return QStringLiteral("米(m)");
    case LengthUnit::Inch:
        return QStringLiteral("英寸(inch)");
    case LengthUnit::Centimetre:
        break;
    }
    return QStringLiteral("厘米(cm)");
}

QString UnitCaption(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return UnitTexts::tr("米(m)");
    case LengthUnit::Inch:
        return UnitTexts::tr("英寸(inch)");
    case LengthUnit::Centimetre:
        break;
    }
    return UnitTexts::tr("厘米(cm)");
}

bool UnitFromSettingText(const QString &text, LengthUnit &unit)
{
    // Matches the untranslated texts, so a stored unit reads the same in any window language; when
    // nothing matches, unit is left untouched.
    for (LengthUnit candidate : {LengthUnit::Centimetre, LengthUnit::Metre, LengthUnit::Inch}) {
        if (text == UnitSettingText(candidate)) {
            unit = candidate;
            return true;
        }
    }
    return false;
}

QString UnitTextShown(const QString &stored)
{
    LengthUnit unit;
    return UnitFromSettingText(stored, unit) ? UnitCaption(unit) : stored;
}

QString UnitTextStored(const QString &shown)
{
    for (LengthUnit unit : {LengthUnit::Centimetre, LengthUnit::Metre, LengthUnit::Inch}) {
        // Matches only the captions of the current language, so a caption in another language is
        // stored as it was typed.
        if (shown == UnitCaption(unit))
            return UnitSettingText(unit);
    }
    return shown;
}

QString WidthCaption(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return UnitTexts::tr("宽(m)");
    case LengthUnit::Inch:
        return UnitTexts::tr("宽(inch)");
    case LengthUnit::Centimetre:
        break;
    }
    return UnitTexts::tr("宽(cm)");
}

QString HeightCaption(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return UnitTexts::tr("高(m)");
    case LengthUnit::Inch:
        return UnitTexts::tr("高(inch)");
    case LengthUnit::Centimetre:
        break;
    }
    return UnitTexts::tr("高(cm)");
}

} // namespace pixtally
