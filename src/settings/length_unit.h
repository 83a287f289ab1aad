#pragma once

#include <QString>

namespace pixtally {

// The unit of the width and height columns. The numeric values are the
// ones stored by older versions and must not change.
enum class LengthUnit { Centimetre = 0, Metre = 1, Inch = 2 };

// Factor from centimetres: 1, 0.01, or the double nearest to 1 / 2.54.
double UnitFactor(LengthUnit unit);

// "厘米(cm)", "米(m)", "英寸(inch)" — the texts stored as `dw`.
QString UnitSettingText(LengthUnit unit);

// Sets `unit` when `text` is exactly one of the three settings texts.
bool UnitFromSettingText(const QString &text, LengthUnit &unit);

// Headings of columns 3 and 4: "宽(cm)"/"高(cm)", "宽(m)"/"高(m)", "宽(inch)"/"高(inch)".
QString WidthCaption(LengthUnit unit);
QString HeightCaption(LengthUnit unit);

} // namespace pixtally
