#pragma once

#include "measure/reader_protocol.h"

#include <QByteArray>

namespace pixtally::reader {

class ReaderChannel;

// The reply frame to one request: the pages measured, or the page drawn.
QByteArray AnswerRequest(const ReaderRequest &request);

// Answers the requests that come over `channel` one after the other until
// its input ends (0) or a request cannot be read or answered (1). A
// QGuiApplication is made, on the offscreen platform, before the first
// drawing: measuring needs none, so a reader that only measures starts
// quickly.
int ServeRequests(ReaderChannel &channel, int &argc, char **argv);

} // namespace pixtally::reader
