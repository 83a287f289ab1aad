// libFuzzer target: arbitrary bytes read as an SVG drawing, plain or gzip-
// compressed, up to its root element. Built only by scripts/fuzz.

#include "fuzz_document_check.h"
#include "fuzz_quiet.h"

#include "measure/svg_pages.h"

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
                              [](const ByteSource &source) { return ReadSvgPages(source); });
    return 0;
}
