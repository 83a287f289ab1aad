#pragma once

#include <QString>

namespace pixtally {

// The unit of the width and height columns. The numeric values are the
// ones stored by older versions and must not change.
enum class LengthUnit { Centimetre = 0, Metre = 1, Inch = 2 };

// Factor from centimetres: 1, 0.01, or the double nearest to 1 / 2.54.
double UnitFactor(LengthUnit unit);

// "厘米(cm)", "米(m)", "英寸(inch)" — the texts stored as `dw`, the same in
// every language.
QString UnitSettingText(LengthUnit unit);

// The unit as the settings dialog offers it, in the window's language.
QString UnitCaption(LengthUnit unit);

// The settings dialog's unit box shows a stored unit text as its caption and
// stores a caption as the unit's text; any other text (the box takes typing)
// is kept as it is both ways.
QString UnitTextShown(const QString &stored);
QString UnitTextStored(const QString &shown);

// Sets `unit` when `text` is exactly one of the three settings texts.
bool UnitFromSettingText(const QString &text, LengthUnit &unit);

// Headings of columns 3 and 4: "宽(cm)"/"高(cm)", "宽(m)"/"高(m)", "宽(inch)"/"高(inch)",
// in the window's language.
QString WidthCaption(LengthUnit unit);
QString HeightCaption(LengthUnit unit);

} // namespace pixtally
