/*
 * Converts the print footer between its CR LF line breaks and the one-line marker form kept in
 * Config.dat.
 */
#include "settings/line_break_marker.h"

namespace pixtally {

QString LineBreakMarker()
{
    return QStringLiteral("[回车]");
}

QString LineBreaksToMarkers(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), LineBreakMarker());
}

QString MarkersToLineBreaks(const QString &stored)
{
    return QString(stored).replace(LineBreakMarker(), QStringLiteral("\r\n"));
}

} // namespace pixtally
