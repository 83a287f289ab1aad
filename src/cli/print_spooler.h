#pragma once

#include <QList>
#include <QString>

namespace pixtally::cli {

// A print queue as the print service names it ("name" or "name/instance").
struct Printer
{
    QString name;
    bool isDefault = false;
};

// The queues, or why none could be listed (empty when the service simply
// has none).
struct PrinterList
{
    QList<Printer> printers;
    QString error;
};

// What handing a file to a queue gave: the job's number, or the service's
// reason for refusing it.
struct PrintSubmission
{
    int job = 0;
    QString error;
};

// The print service the `print` and `printers` commands talk to: CUPS in
// the tool, a stand-in in the tests.
class PrintSpooler
{
public:
    virtual ~PrintSpooler() = default;
    virtual PrinterList printers() = 0;
    // Hands the PDF at `pdfPath` to `printer` as one job of `copies` copies.
    virtual PrintSubmission submit(const QString &printer, const QString &pdfPath, const QString &title,
                                   int copies) = 0;
};

} // namespace pixtally::cli
