#include "settings/length_unit.h"

namespace pixtally {

double UnitFactor(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return 0.01;
    case LengthUnit::Inch:
        return 0.39370078740157477;
    case LengthUnit::Centimetre:
        break;
    }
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

bool UnitFromSettingText(const QString &text, LengthUnit &unit)
{
    for (LengthUnit candidate : {LengthUnit::Centimetre, LengthUnit::Metre, LengthUnit::Inch}) {
        if (text == UnitSettingText(candidate)) {
            unit = candidate;
            return true;
        }
    }
    return false;
}

QString WidthCaption(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return QStringLiteral("宽(m)");
    case LengthUnit::Inch:
        return QStringLiteral("宽(inch)");
    case LengthUnit::Centimetre:
        break;
    }
    return QStringLiteral("宽(cm)");
}

QString HeightCaption(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Metre:
        return QStringLiteral("高(m)");
    case LengthUnit::Inch:
        return QStringLiteral("高(inch)");
    case LengthUnit::Centimetre:
        break;
    }
    return QStringLiteral("高(cm)");
}

} // namespace pixtally
