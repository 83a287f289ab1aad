/*
 * Wraps QCommandLineParser for one command: the raw arguments are decoded as file names and
 * parsed, and help or errors are printed with that command's synopsis and description.
 */
#include "cli/command_line.h"

#include "common/file_names.h"

#include <cstdio>

namespace pixtally::cli {

CommandLine::CommandLine(const CliCommand &command)
    : command_(command), help_({QStringLiteral("h"), QStringLiteral("help")}, QString())
{
    // Lets -format work like --format; -h still matches, because h is a registered name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help_);
}

std::optional<int> CommandLine::parse(const QByteArrayList &arguments)
{
    // The command name goes first because parse treats the first entry as the program name.
    QStringList decoded{QString::fromLatin1(command_.name)};
    for (const QByteArray &argument : arguments)
        decoded << DecodeFileName(argument);
    if (!parser.parse(decoded))
        return fail(parser.errorText());
    if (parser.isSet(help_)) {
        std::printf("Usage: pixtally-cli %s\n%s\n", command_.synopsis, command_.description);
        return 0;
    }
    return std::nullopt;
}

int CommandLine::fail(const QString &message) const
{
    std::fprintf(stderr, "pixtally-cli %s: %s\n\nUsage: pixtally-cli %s\n%s\n", command_.name,
                 qPrintable(message), command_.synopsis, command_.description);
    return kUsageError;
}

std::optional<QString> CommandLine::given(const QCommandLineOption &option) const
{
    // Returns a value only when the option was set, so an unset option yields nothing rather than
    // an empty text.
    return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
}

} // namespace pixtally::cli
