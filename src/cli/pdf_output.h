#pragma once

#include "results/result_table.h"

#include <QByteArrayList>
#include <QString>

namespace pixtally::cli {

// Whether a command line asks for "--format pdf". Drawing pages needs Qt's
// GUI application object, which the other commands start without.
bool AsksForPdf(const QByteArrayList &arguments);

// Writes the quote for `table` to a PDF file as the print preview shows it
// on A4: these column widths, the settings' title, footer and row height,
// the customer's name and the note. Reports on standard error, naming
// `command`; returns the exit status.
int WritePdfOutput(const char *command, const ResultTable &table, const ColumnWidths &widths,
                   const QString &path, const QString &customer, const QString &note);

} // namespace pixtally::cli
