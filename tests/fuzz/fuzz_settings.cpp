// libFuzzer target: arbitrary bytes as Config.dat, read by the INI reader
// and the settings store, then written into by the two saves that replace
// keys (the main window's and the settings dialog's). Whatever the file
// held, the keys written must read back as written and every other setting
// must stay as it was. Built only by scripts/fuzz.

#include "fuzz_check.h"
#include "fuzz_input_file.h"

#include "common/ini_file.h"
#include "common/text_file.h"
#include "settings/config_file.h"
#include "settings/line_break_marker.h"

#include <QCoreApplication>
#include <QHash>

using namespace pixtally;

namespace {

const FuzzInputFile *g_config = nullptr;

// A text as the file keeps it: one line, so a line break is a blank.
QString OnOneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool SameDialogValues(const DialogSettings &a, const DialogSettings &b)
{
    return a.fileManagerEntry == b.fileManagerEntry && a.markLowResolution == b.markLowResolution &&
           a.lowResolutionThreshold == b.lowResolutionThreshold && a.printTitle == b.printTitle &&
           a.printFooter == b.printFooter && a.printRowHeight == b.printRowHeight &&
           a.lengthUnit == b.lengthUnit && a.amountDecimals == b.amountDecimals &&
           a.areaDecimals == b.areaDecimals && a.printTimes == b.printTimes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    g_config = new FuzzInputFile(QStringLiteral("Config.dat"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    g_config->write(data, size);
    const ProfileStore store(g_config->path());

    const QString text = DecodeGb18030(bytes);
    FUZZ_CHECK(store.snapshot().lines() == IniFile::fromText(text).lines(), "the file reads as its text");
    const Settings before = LoadSettings(store);
    (void)ReadDialogSettings(store);

    // The window's save: widths of any value, taken from the input.
    ColumnWidths widths = before.columnWidths;
    for (int column = 1; column <= 12; ++column)
        widths[column] = int(qHash(bytes, size_t(column)));
    const bool thumbnails = size % 2;
    SaveWindowSettings(widths, thumbnails, {}, store);
    const Settings afterWindow = LoadSettings(store);
    FUZZ_CHECK(afterWindow.columnWidths == widths, "widths read back");
    FUZZ_CHECK(afterWindow.showThumbnails == thumbnails, "thumbnail switch reads back");
    FUZZ_CHECK(afterWindow.mergeSameSize == before.mergeSameSize &&
                   afterWindow.mergeWithinFolder == before.mergeWithinFolder &&
                   afterWindow.fileManagerEntry == before.fileManagerEntry &&
                   afterWindow.markLowResolution == before.markLowResolution &&
                   afterWindow.lowResolutionThreshold == before.lowResolutionThreshold &&
                   afterWindow.printTimes == before.printTimes &&
                   afterWindow.printTitle == before.printTitle &&
                   afterWindow.printFooter == before.printFooter &&
                   afterWindow.printRowHeight == before.printRowHeight &&
                   afterWindow.lengthUnit == before.lengthUnit &&
                   afterWindow.amountDecimals == before.amountDecimals &&
                   afterWindow.areaDecimals == before.areaDecimals,
               "other settings unchanged by the window's save");

    // The dialog's save, with the input's lines as the texts of its boxes:
    // opened again, the dialog shows them (on one line each; markers in the
    // footer become line breaks).
    const QStringList lines = SplitLines(text);
    DialogSettings shown;
    shown.fileManagerEntry = size % 3 == 0;
    shown.markLowResolution = size % 5 == 0;
    shown.printTimes = size % 7 == 0;
    shown.lowResolutionThreshold = lines.value(0);
    shown.printTitle = lines.value(1);
    shown.printFooter = lines.value(2);
    shown.printRowHeight = lines.value(3);
    shown.lengthUnit = lines.value(4);
    shown.amountDecimals = lines.value(5);
    shown.areaDecimals = lines.value(6);
    Settings record = afterWindow;
    SaveDialogSettings(shown, widths, record, store);

    DialogSettings expected = shown;
    for (QString *value : {&expected.lowResolutionThreshold, &expected.printTitle, &expected.printRowHeight,
                           &expected.lengthUnit, &expected.amountDecimals, &expected.areaDecimals})
        *value = OnOneLine(*value);
    expected.printFooter = MarkersToLineBreaks(OnOneLine(LineBreaksToMarkers(shown.printFooter)));
    const DialogSettingsShown reopened = ReadDialogSettings(store);
    FUZZ_CHECK(SameDialogValues(reopened.values, expected), "the dialog shows what it saved");
    for (int column = 1; column <= 12; ++column)
        FUZZ_CHECK(reopened.columnChecked[column] == (widths[column] != 0), "column boxes follow the widths");
    const Settings afterDialog = LoadSettings(store);
    FUZZ_CHECK(afterDialog.mergeSameSize == before.mergeSameSize &&
                   afterDialog.mergeWithinFolder == before.mergeWithinFolder &&
                   afterDialog.showThumbnails == thumbnails && afterDialog.columnWidths == widths,
               "settings the dialog does not save stay as they were");
    return 0;
}
