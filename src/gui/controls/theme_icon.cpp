/*
 * Looks the name up in the icon theme, falling back to the widget style's standard icon.
 */
#include "gui/controls/theme_icon.h"

#include <QWidget>

namespace pixtally {

QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback, const QWidget *widget)
{
    return QIcon::fromTheme(QLatin1String(name), widget->style()->standardIcon(fallback));
}

} // namespace pixtally
