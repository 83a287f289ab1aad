// libFuzzer target: arbitrary bytes as Thunar's uca.xml, the file of the
// operator's custom actions that pixtally-shellbind edits as text. Removing
// our action twice removes nothing more, and adding it then removing it
// gives what removing alone gives: the operator's bytes are never cut.
// Built only by scripts/fuzz.

#include "fuzz_check.h"

#include "shellbind/entry_texts.h"
#include "shellbind/thunar_actions.h"

#include <QCoreApplication>

using namespace pixtally;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray without = WithoutThunarAction(xml);
    FUZZ_CHECK(WithoutThunarAction(without) == without, "removing twice removes nothing more");

    static const QByteArray action = ThunarAction(QStringLiteral("/usr/bin/pixtally"));
    const std::optional<QByteArray> with = WithThunarAction(xml, action);
    if (with) {
        FUZZ_CHECK(HasThunarAction(*with), "added");
        FUZZ_CHECK(WithoutThunarAction(*with) == without, "adding then removing gives what removing gives");
    }
    return 0;
}
