/*
 * Lists CUPS print queues and submits PDF files to them through libcups, loaded at run time by
 * QLibrary. CupsLibrary resolves the needed functions once, in a function-local static, and keeps
 * the reason loading failed; a null getDests marks the library as unusable. Each call to printers
 * or submit builds a Destinations object that fetches the queue list and frees it when the call's
 * scope ends, so pointers found in it must not outlive the call. Errors come back as text in the
 * result structs.
 */
#include "cli/cups_spooler.h"

#include <QFile>
#include <QLibrary>

#include <cups/cups.h>

namespace pixtally::cli {

namespace {

// libcups, loaded the first time the print service is asked for: every
// other command starts without it and the twenty libraries it brings.
struct CupsLibrary
{
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetDest) getDest = nullptr;
    decltype(&cupsAddOption) addOption = nullptr;
    decltype(&cupsFreeOptions) freeOptions = nullptr;
    decltype(&cupsPrintFile2) printFile = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    QString loadError; // why it could not be loaded

    // A function-local static is built on the first call, thread-safely since C++11, and loading
    // is never tried again after it fails.
    static const CupsLibrary &get()
    {
        static const CupsLibrary library;
        return library;
    }

    QString lastErrorText() const { return QString::fromUtf8(lastErrorString()); }

private:
    CupsLibrary()
    {
        // Stays loaded until the tool ends.
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load()) {
            loadError = library.errorString();
            return;
        }
        // Casts each resolved address to the exact pointer type of its member, so the function
        // types come from the cups header.
        const auto resolve = [&library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            return function != nullptr;
        };
        // Stops at the first missing symbol; clearing getDests is enough, because callers check
        // only that member.
        if (!(resolve(getDests, "cupsGetDests2") && resolve(freeDests, "cupsFreeDests") &&
              resolve(getDest, "cupsGetDest") && resolve(addOption, "cupsAddOption") &&
              resolve(freeOptions, "cupsFreeOptions") && resolve(printFile, "cupsPrintFile2") &&
              resolve(lastError, "cupsLastError") && resolve(lastErrorString, "cupsLastErrorString"))) {
            loadError = library.errorString();
            getDests = nullptr;
        }
    }
};

// The queues and instances the service lists, freed when it goes.
class Destinations
{
public:
    explicit Destinations(const CupsLibrary &cups)
        : cups_(cups), count_(cups.getDests(CUPS_HTTP_DEFAULT, &dests_))
    {
    }
    ~Destinations() { cups_.freeDests(count_, dests_); }
    Destinations(const Destinations &) = delete;
    Destinations &operator=(const Destinations &) = delete;

    int count() const { return count_; }
    const cups_dest_t &at(int i) const { return dests_[i]; }
    // The queue "name" or "name/instance", as the service matches names.
    const cups_dest_t *find(const QString &printer) const
    {
        const qsizetype slash = printer.indexOf(QLatin1Char('/'));
        // left(-1) gives the whole string, so a name with no slash has no instance;
        // "office/duplex" splits into office and duplex.
        const QByteArray name = printer.left(slash).toUtf8();
        const QByteArray instance = slash < 0 ? QByteArray() : printer.mid(slash + 1).toUtf8();
        // An empty instance is passed as null, so the queue itself is looked up rather than a
        // named instance.
        return cups_.getDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), count_,
                             dests_);
    }

private:
    const CupsLibrary &cups_;
    cups_dest_t *dests_ = nullptr;
    int count_;
};

QString NameOf(const cups_dest_t &dest)
{
    QString name = QString::fromUtf8(dest.name);
    if (dest.instance)
        name += QLatin1Char('/') + QString::fromUtf8(dest.instance);
    return name;
}

} // namespace

PrinterList CupsSpooler::printers()
{
    const CupsLibrary &cups = CupsLibrary::get();
    if (!cups.getDests)
        return PrinterList{{}, cups.loadError};
    const Destinations dests(cups);
    PrinterList list;
    for (int i = 0; i < dests.count(); ++i)
        list.printers.append(Printer{NameOf(dests.at(i)), dests.at(i).is_default != 0});
    // No queues because the service could not be asked, not because it has none.
    if (list.printers.isEmpty() && cups.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        list.error = cups.lastErrorText();
    return list;
}

PrintSubmission CupsSpooler::submit(const QString &printer, const QString &pdfPath, const QString &title,
                                    int copies)
{
    const CupsLibrary &cups = CupsLibrary::get();
    if (!cups.getDests)
        return PrintSubmission{0, cups.loadError};
    const Destinations dests(cups);
    const cups_dest_t *dest = dests.find(printer);
    if (!dest)
        return PrintSubmission{0, cups.lastErrorText()};
    // The queue's (or instance's) own defaults, then the copies asked for.
    cups_option_t *options = nullptr;
    int optionCount = 0;
    // Each addOption call may reallocate the array and returns the new count, so both are carried
    // through the loop.
    for (int i = 0; i < dest->num_options; ++i)
        optionCount = cups.addOption(dest->options[i].name, dest->options[i].value, optionCount, &options);
    // Added last, so it replaces any copies default taken from the queue.
    optionCount = cups.addOption("copies", QByteArray::number(copies).constData(), optionCount, &options);
    const int job = cups.printFile(CUPS_HTTP_DEFAULT, dest->name, QFile::encodeName(pdfPath).constData(),
                                   title.toUtf8().constData(), optionCount, options);
    cups.freeOptions(optionCount, options);
    // A job id of 0 means no job was created.
    if (job == 0)
        return PrintSubmission{0, cups.lastErrorText()};
    return PrintSubmission{job, QString()};
}

} // namespace pixtally::cli
