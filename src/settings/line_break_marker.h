#pragma once

#include <QString>

namespace pixtally {

// The print footer has several lines but is kept on one line of Config.dat:
// each line break (CR LF) is stored as the marker "[回车]". The record and
// the print layout always hold the stored form; only the footer box of the
// settings dialog shows real line breaks.
QString LineBreakMarker();

// Every CR LF pair becomes the marker, left to right; a lone CR or LF stays.
QString LineBreaksToMarkers(const QString &text);

// Every marker becomes CR LF, left to right.
QString MarkersToLineBreaks(const QString &stored);

} // namespace pixtally
