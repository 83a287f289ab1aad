// libFuzzer target: arbitrary bytes read as a CorelDRAW drawing or exchange
// file through libcdr, from a file as the program reads them, and through
// the entry that tells designers' files apart by their first bytes and
// name. Built only by scripts/fuzz.

#include "fuzz_document_check.h"
#include "fuzz_input_file.h"
#include "fuzz_quiet.h"

#include "measure/corel_pages.h"
#include "measure/document_reader.h"

#include <QCoreApplication>
#include <QFile>

using namespace pixtally;

namespace {

const FuzzInputFile *g_input = nullptr;
QString g_exchangeName;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    DropQtMessages();
    g_input = new FuzzInputFile(QStringLiteral("input.cdr"));
    g_exchangeName = g_input->linkAs(QStringLiteral("input.cmx"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_input->write(data, size);
    const DocumentPages pages = ReadCorelPages(QFile::encodeName(g_input->path()));
    CheckDocumentPages(pages);
    // The entry chooses by content first: a CorelDRAW file under either
    // name, anything else by the name.
    CheckDocumentPages(ReadDocumentPages(g_exchangeName));
    return 0;
}
