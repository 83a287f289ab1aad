/*
 * Opens a Corel file as a librevenge stream and decides whether libcdr reads it as a drawing or in
 * its exchange format. The matching parser then drives a CorelPageRecorder, and the recorder's
 * pages become the result. Every way of failing, including exceptions thrown on the way, is mapped
 * to a DocumentFailure.
 */
#include "measure/corel_pages.h"

#include "common/diagnostics.h"
#include "measure/corel_page_recorder.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <exception>

namespace pixtally {

namespace {

enum class CorelFormat { None, Drawing, Exchange };

CorelFormat FormatOf(librevenge::RVNGInputStream &input)
{
    CorelFormat format = CorelFormat::None;
    // The drawing format is tried first; the exchange test runs only when it refuses.
    if (libcdr::CDRDocument::isSupported(&input))
        format = CorelFormat::Drawing;
    else if (libcdr::CMXDocument::isSupported(&input))
        format = CorelFormat::Exchange;
    // The tests read from the stream, so it is rewound before the chosen parser starts reading.
    input.seek(0, librevenge::RVNG_SEEK_SET);
    return format;
}

} // namespace

DocumentPages ReadCorelPages(const QByteArray &nativePath)
{
    try {
        librevenge::RVNGFileStream input(nativePath.constData());
        const CorelFormat format = FormatOf(input);
        if (format == CorelFormat::None) {
            qCDebug(lcFiles) << "libcdr does not take this file";
            return FailedDocument(DocumentFailure::Damaged);
        }
        CorelPageRecorder recorder;
        const bool parsed = format == CorelFormat::Drawing ? libcdr::CDRDocument::parse(&input, &recorder)
                                                           : libcdr::CMXDocument::parse(&input, &recorder);
        // One unsized page fails the whole file, even when other pages had sizes.
        if (!parsed || recorder.hasUnsizedPage()) {
            qCDebug(lcFiles) << "libcdr could not read the drawing"
                             << (parsed ? "(a page without a size)" : "");
            return FailedDocument(DocumentFailure::Damaged);
        }
        // A parse that succeeds without starting any page gives NoPages rather than Damaged.
        if (recorder.pages().empty())
            return FailedDocument(DocumentFailure::NoPages);
        DocumentPages result;
        // The result takes a copy of the pages, since the recorder is destroyed on return.
        result.pages = recorder.pages();
        return result;
    } catch (const std::exception &error) {
        qCDebug(lcFiles) << "libcdr:" << error.what();
        return FailedDocument(DocumentFailure::Damaged);
    }
}

} // namespace pixtally
