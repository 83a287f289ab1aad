// pixtally-reader: measures and draws designers' files for the program that
// starts it, one request at a time over its standard input and output, so
// a file that crashes or exhausts a parser costs only this process.

#include "reader/memory_limit.h"
#include "reader/reader_channel.h"
#include "reader/reader_output.h"
#include "reader/reader_service.h"

#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    using namespace pixtally::reader;
    if (!ApplyReaderMemoryLimit())
        std::perror("pixtally-reader: memory limit");
    const int replies = TakeStandardOutput();
    if (replies < 0) {
        std::perror("pixtally-reader: standard output");
        return 1;
    }
    KeepLibraryMessagesQuiet();
    // Whatever the caller's environment says: the reader never shows
    // anything, and draws without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ReaderChannel channel(STDIN_FILENO, replies);
    return ServeRequests(channel, argc, argv);
}
