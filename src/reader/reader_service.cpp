/*
 * Runs the reader's request loop: each message from the channel is parsed, answered by measuring a
 * document's pages or drawing one page, and the framed reply is sent before the next message is
 * read.
 */
#include "reader/reader_service.h"

#include "measure/document_reader.h"
#include "reader/page_drawing.h"
#include "reader/reader_channel.h"

#include <QGuiApplication>

#include <memory>

namespace pixtally::reader {

QByteArray AnswerRequest(const ReaderRequest &request)
{
    switch (request.kind) {
    case ReaderRequestKind::Measure:
        return FramePages(ReadDocumentPages(request.path));
    case ReaderRequestKind::Draw:
        return FrameDrawnPage(DrawPage(request.path, request.pageIndex, request.box));
    }
    // Reached only for a kind value outside the two enumerators, which is answered as a damaged
    // document.
    return FramePages(FailedDocument(DocumentFailure::Damaged));
}

int ServeRequests(ReaderChannel &channel, int &argc, char **argv)
{
    std::unique_ptr<QGuiApplication> application;
    for (;;) {
        const std::optional<QByteArray> message = channel.receive(kMaxRequestBytes);
        if (!message)
            return 0;
        const std::optional<ReaderRequest> request = ParseRequest(*message);
        if (!request)
            return 1;
        // Made once and kept for the rest of the loop, so later drawings reuse it.
        if (request->kind == ReaderRequestKind::Draw && !application)
            application = std::make_unique<QGuiApplication>(argc, argv);
        if (!channel.send(AnswerRequest(*request)))
            return 1;
    }
}

} // namespace pixtally::reader
