#pragma once

#include "cli/cli_command.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

namespace pixtally::cli {

// The common start of a command: its options (one dash or two), the
// arguments decoded as file names are, -h/--help answered with the
// command's usage, a wrong command line reported with it.
class CommandLine
{
public:
    explicit CommandLine(const CliCommand &command);

    QCommandLineParser parser;

    // Parses the raw arguments after the command's name. Nothing when the
    // command goes on; else the exit status (help shown, or a usage error).
    std::optional<int> parse(const QByteArrayList &arguments);
    // The message and the usage on standard error; returns kUsageError.
    int fail(const QString &message) const;

    // The value of an option that was given, else nothing.
    std::optional<QString> given(const QCommandLineOption &option) const;

private:
    const CliCommand &command_;
    QCommandLineOption help_;
};

} // namespace pixtally::cli
