#pragma once

namespace pixtally::reader {

// Standard output carries the replies and nothing else. This moves it to a
// descriptor of its own, returned (-1 when that fails), and points
// descriptor 1 at standard error, so whatever a library prints lands there
// instead of inside a reply.
int TakeStandardOutput();

// Qt's messages and the libraries' warnings about a file say nothing the
// program acts on; only the program's own categories (pixtally.*, silent
// unless logging rules turn them on) reach standard error. Messages a
// library prints itself, past these, still go to standard error.
void KeepLibraryMessagesQuiet();

} // namespace pixtally::reader
