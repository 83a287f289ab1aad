#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

namespace pixtally {

// A button icon from the desktop's icon theme, or the style's own when the
// theme has none of that name.
QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback, const QWidget *widget);

} // namespace pixtally
