#pragma once

#include "cli/print_spooler.h"

namespace pixtally::cli {

// The local CUPS service, through libcups (loaded on first use): the queues
// cupsGetDests lists, jobs cupsPrintFile submits with the queue's own
// default options. A refused job is reported with cupsLastErrorString.
class CupsSpooler : public PrintSpooler
{
public:
    PrinterList printers() override;
    PrintSubmission submit(const QString &printer, const QString &pdfPath, const QString &title,
                           int copies) override;
};

} // namespace pixtally::cli
