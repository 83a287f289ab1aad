// libFuzzer target: arbitrary bytes read as an EPS file: the bounding box
// comments of its header and trailer, the DOS EPS binary header. Built only
// by scripts/fuzz.

#include "fuzz_document_check.h"
#include "fuzz_quiet.h"

#include "measure/eps_pages.h"

#include <QCoreApplication>

using namespace pixtally;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    DropQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)CheckDocumentReader(std::span<const uint8_t>(data, size),
                              [](const ByteSource &source) { return ReadEpsPages(source); });
    return 0;
}
