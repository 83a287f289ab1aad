#pragma once

#include <QByteArrayList>

namespace pixtally::cli {

// One command of pixtally-cli: its name, the line and paragraph that --help
// shows for it, and the function that runs it with the raw arguments that
// follow the command name. Returns the process exit status.
struct CliCommand
{
    const char *name;
    const char *synopsis;
    const char *description;
    int (*run)(const QByteArrayList &arguments);
};

// Exit status of a command line that names no command, an unknown one, or
// lacks a required argument.
inline constexpr int kUsageError = 2;

} // namespace pixtally::cli
