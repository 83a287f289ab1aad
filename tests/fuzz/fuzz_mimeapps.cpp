// libFuzzer target: arbitrary bytes as the operator's mimeapps.list, into
// which pixtally-shellbind writes (and from which it removes) the line that
// keeps the folder opener in use. Adding that line, then removing it, gives
// what removing alone gives (a last line without its line end may get one,
// blanks alone are nothing), and the line added is there. Built only by scripts/fuzz.

#include "fuzz_check.h"

#include "shellbind/folder_opener.h"

#include <QByteArrayList>
#include <QCoreApplication>

using namespace pixtally;

namespace {

QByteArrayList NonBlankLines(const QByteArray &text)
{
    QByteArrayList lines;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray list(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString opener = QStringLiteral("org.gnome.Nautilus.desktop");
    const QByteArray with = WithKeptFolderOpener(list, opener);
    FUZZ_CHECK(with.contains("\ninode/directory=org.gnome.Nautilus.desktop\n"), "the kept opener is written");
    // Every line of the operator's stays, in order; only blank lines (the
    // one kept before a group of ours, a last line end) may differ.
    FUZZ_CHECK(NonBlankLines(WithoutKeptFolderOpener(with)) == NonBlankLines(WithoutKeptFolderOpener(list)),
               "adding then removing gives what removing gives");
    return 0;
}
