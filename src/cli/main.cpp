// pixtally-cli: Pixtally's measuring and scanning from the command line.

#include "cli/cli_command.h"
#include "cli/export_command.h"
#include "cli/measure_command.h"
#include "cli/output_language.h"
#include "cli/pdf_output.h"
#include "cli/print_command.h"
#include "cli/scan_command.h"
#include "cli/show_command.h"
#include "cli/thumbnails_command.h"
#include "settings/ui_translation.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using pixtally::cli::CliCommand;

// Every command the tool knows, in the order --help lists them.
const CliCommand *const kCommands[] = {
    &pixtally::cli::kMeasureCommand,    &pixtally::cli::kScanCommand,  &pixtally::cli::kShowCommand,
    &pixtally::cli::kExportCommand,     &pixtally::cli::kPrintCommand, &pixtally::cli::kPrintersCommand,
    &pixtally::cli::kThumbnailsCommand,
};

void PrintHelp(std::FILE *to)
{
    std::fputs("Usage: pixtally-cli [--language zh|en] COMMAND [ARGUMENT...]\n"
               "       pixtally-cli --help\n\n"
               "--language sets the language of what the commands write: headings,\n"
               "totals and the words of exports and printed pages (zh Chinese, en\n"
               "English). It may come before the command or anywhere among its\n"
               "arguments (but not after \"--\"); --language=en works too. Without it\n"
               "they follow the language chosen in the window's settings, else the\n"
               "locale's: Chinese for zh_* and for C, POSIX or no locale, English for\n"
               "any other.\n\n"
               "Commands:\n",
               to);
    for (const CliCommand *command : kCommands) {
        std::fprintf(to, "\n  %s\n", command->synopsis);
        // Each line of the description indented under its synopsis.
        const char *text = command->description;
        while (*text) {
            const char *end = std::strchr(text, '\n');
            const int length = end ? static_cast<int>(end - text) : static_cast<int>(std::strlen(text));
            std::fprintf(to, "      %.*s\n", length, text);
            text += length + (end ? 1 : 0);
        }
    }
    std::fputs("\n  --help\n      Shows this help.\n", to);
}

} // namespace

int main(int argc, char **argv)
{
    // Taken before Qt sees the command line, byte for byte.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const pixtally::cli::LanguageOption language = pixtally::cli::TakeLanguageOption(arguments);

    // Qt's image plugins, the measuring route of last resort, need an application
    // object; drawing PDF pages needs the GUI one, which starts slower and is
    // made only then, on a platform without a display.
    std::unique_ptr<QCoreApplication> app;
    if (pixtally::cli::PaintsPages(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    if (!language.error.isEmpty()) {
        std::fprintf(stderr, "pixtally-cli: %s\n\n", qPrintable(language.error));
        PrintHelp(stderr);
        return pixtally::cli::kUsageError;
    }
    pixtally::UseUiLanguage(pixtally::cli::OutputLanguage(language));

    if (arguments.isEmpty()) {
        PrintHelp(stderr);
        return pixtally::cli::kUsageError;
    }
    const QByteArray &name = arguments.first();
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp(stdout);
        return 0;
    }
    for (const CliCommand *command : kCommands) {
        if (name == command->name)
            return command->run(arguments.mid(1));
    }
    std::fprintf(stderr, "pixtally-cli: unknown command \"%s\"\n\n", name.constData());
    PrintHelp(stderr);
    return pixtally::cli::kUsageError;
}
