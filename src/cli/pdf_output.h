#pragma once

#include "output/quote.h"

#include <QByteArrayList>
#include <QString>

namespace pixtally::cli {

// Whether a command line draws pages: `print`, or "--format pdf". Drawing
// pages needs Qt's GUI application object, which the other commands start
// without.
bool PaintsPages(const QByteArrayList &arguments);

// Writes the quote to a PDF file as the print preview shows it on A4.
// Reports on standard error, naming `command`, a failure and what the layout
// tells the operator (a table running into the margins); returns the exit
// status.
int WritePdfOutput(const char *command, const Quote &quote, const QString &path);

} // namespace pixtally::cli
