/*
 * Maps the program's Settings to Config.dat keys and back through a ProfileStore. LoadSettings and
 * ReadDialogSettings each read from one KeyReader snapshot, taking each missing key's value from a
 * default-constructed Settings. LoadSettings parses numbers into the record, while
 * ReadDialogSettings keeps the texts for the settings dialog. Each save function gathers its keys
 * into one list and passes it to a single writeTexts call, returning that call's error.
 */
#include "settings/config_file.h"

#include "common/numbers.h"
#include "settings/length_unit.h"
#include "settings/line_break_marker.h"

namespace pixtally {

namespace {

// Config.dat's key names. They are what older versions wrote and must never
// change; nothing outside this file knows them.
const QString kMergeSameSize = QStringLiteral("imenucheck1");
const QString kMergeWithinFolder = QStringLiteral("imenucheck2");
const QString kShowThumbnails = QStringLiteral("blListThunmPic");
// Keys of our own, base64 of Qt's own records.
const QString kWindowGeometry = QStringLiteral("PixtallyWindowGeometry");
const QString kWindowSplit = QStringLiteral("PixtallyWindowSplit");
// 0 the locale's language, 1 Chinese, 2 English.
const QString kLanguage = QStringLiteral("PixtallyLanguage");
const QString kFileManagerEntry = QStringLiteral("blRunByMenu");
const QString kMarkLowResolution = QStringLiteral("blAlertColor");
const QString kLowResolutionThreshold = QStringLiteral("AlertPix");
const QString kPrintTimes = QStringLiteral("blPrintTime");
const QString kPrintTitle = QStringLiteral("PrintTile");
const QString kPrintFooter = QStringLiteral("PrintName");
const QString kPrintRowHeight = QStringLiteral("PrintLineHeight");
const QString kLengthUnit = QStringLiteral("dw");
const QString kAmountDecimals = QStringLiteral("je");
const QString kAreaDecimals = QStringLiteral("mj");

// The width keys, in the order they are read and written, with the result
// column each one sizes.
struct ColumnWidthKey
{
    const char *key;
    int column;
};
// The key order is not the column order: column 12 comes third. AppendWidths, LoadSettings and
// ReadDialogSettings all loop over this one array, so a key added here is written and read in each
// of them.
constexpr std::array<ColumnWidthKey, 12> kColumnWidthKeys = {{
    {"blFloderName", 1},
    {"blFileName", 2},
    {"blMoney", 12},
    {"blWidth", 3},
    {"blHeight", 4},
    {"blNum", 5},
    {"blPixWH", 6},
    {"blPixPer", 7},
    {"blColorBit", 8},
    {"blArea", 9},
    {"blPrice", 10},
    {"blFilePath", 11},
}};

// Flags are written as "1" and "0". readFlag counts any nonzero stored integer as on, so a stored
// 2 also reads as true.
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString Number(int value)
{
    return QString::number(value);
}

// Appends all twelve width keys in the array's order, taking each width by its column index, so
// widths must reach index 12.
void AppendWidths(ProfileStore::KeyValues &values, const ColumnWidths &widths)
{
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        values.append({QString::fromLatin1(entry.key), Number(widths[entry.column])});
}

// Reads keys from one snapshot of the file.
class KeyReader
{
public:
    // Every read goes to the IniFile taken here once, never back to the store, so all reads of one
    // call see the same file contents.
    explicit KeyReader(const ProfileStore &store) : file_(store.snapshot()) {}

    int readInt(const QString &key, int defaultValue) const
    {
        return ReadProfileInt(file_, key, defaultValue);
    }
    bool readFlag(const QString &key, bool defaultValue) const
    {
        return readInt(key, defaultValue ? 1 : 0) != 0;
    }
    QString readText(const QString &key, const QString &defaultValue) const
    {
        return ReadProfileText(file_, key, defaultValue);
    }

private:
    IniFile file_;
};

} // namespace

Settings LoadSettings(const ProfileStore &store)
{
    const KeyReader file(store);
    const Settings defaults;
    Settings s;
    s.mergeSameSize = file.readFlag(kMergeSameSize, defaults.mergeSameSize);
    s.mergeWithinFolder = file.readFlag(kMergeWithinFolder, defaults.mergeWithinFolder);
    s.showThumbnails = file.readFlag(kShowThumbnails, defaults.showThumbnails);
    // A missing key gives an empty text, which decodes to an empty array. SaveWindowSettings never
    // writes an empty one.
    s.windowPlacement.geometry = QByteArray::fromBase64(file.readText(kWindowGeometry, QString()).toLatin1());
    s.windowPlacement.split = QByteArray::fromBase64(file.readText(kWindowSplit, QString()).toLatin1());
    s.fileManagerEntry = file.readFlag(kFileManagerEntry, defaults.fileManagerEntry);
    s.markLowResolution = file.readFlag(kMarkLowResolution, defaults.markLowResolution);
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        s.columnWidths[entry.column] =
            file.readInt(QString::fromLatin1(entry.key), defaults.columnWidths[entry.column]);
    s.printTimes = file.readFlag(kPrintTimes, defaults.printTimes);
    // The threshold and both decimal counts are kept as text, written by SaveDialogSettings
    // exactly as typed, so they are parsed with ParseLeadingInt. Their fallback is the default
    // turned into text first.
    s.lowResolutionThreshold =
        ParseLeadingInt(file.readText(kLowResolutionThreshold, Number(defaults.lowResolutionThreshold)));
    s.printTitle = file.readText(kPrintTitle, defaults.printTitle);
    s.printFooter = file.readText(kPrintFooter, defaults.printFooter);
    s.printRowHeight = file.readInt(kPrintRowHeight, defaults.printRowHeight);
    // UnitFromSettingText sets s.lengthUnit through its second argument. With the key missing, it
    // reads the default unit's own text.
    UnitFromSettingText(file.readText(kLengthUnit, UnitSettingText(defaults.lengthUnit)), s.lengthUnit);
    s.amountDecimals = ParseLeadingInt(file.readText(kAmountDecimals, Number(defaults.amountDecimals)));
    s.areaDecimals = ParseLeadingInt(file.readText(kAreaDecimals, Number(defaults.areaDecimals)));
    const int language = file.readInt(kLanguage, int(defaults.language));
    // Only numbers from FollowSystem to English are taken: a stored 5 or -1 leaves s.language at
    // its default.
    if (language >= int(LanguageChoice::FollowSystem) && language <= int(LanguageChoice::English))
        s.language = LanguageChoice(language);
    return s;
}

std::optional<FileError> SaveWindowSettings(const ColumnWidths &widths, bool showThumbnails,
                                            const WindowPlacement &placement, const ProfileStore &store)
{
    ProfileStore::KeyValues values;
    AppendWidths(values, widths);
    values.append({kShowThumbnails, Flag(showThumbnails)});
    // An empty geometry or split is left out of the write instead of being stored as an empty
    // value.
    if (!placement.geometry.isEmpty())
        values.append({kWindowGeometry, QString::fromLatin1(placement.geometry.toBase64())});
    if (!placement.split.isEmpty())
        values.append({kWindowSplit, QString::fromLatin1(placement.split.toBase64())});
    return store.writeTexts(values);
}

std::optional<FileError> SaveMergeOptions(const Settings &settings, const ProfileStore &store)
{
    return store.writeTexts({
        {kMergeSameSize, Flag(settings.mergeSameSize)},
        {kMergeWithinFolder, Flag(settings.mergeWithinFolder)},
    });
}

std::optional<FileError> SaveLanguageChoice(LanguageChoice choice, const ProfileStore &store)
{
    // Stored as the enum's number, which LoadSettings range-checks when it reads it back.
    return store.writeTexts({{kLanguage, Number(int(choice))}});
}

UiLanguage ProgramUiLanguage(const ProfileStore &store)
{
    return ChooseUiLanguage(LoadSettings(store).language);
}

std::optional<FileError> SaveUnitAndDecimals(const Settings &settings, const ProfileStore &store)
{
    return store.writeTexts({
        {kLengthUnit, UnitSettingText(settings.lengthUnit)},
        {kAmountDecimals, Number(settings.amountDecimals)},
        {kAreaDecimals, Number(settings.areaDecimals)},
    });
}

DialogSettingsShown ReadDialogSettings(const ProfileStore &store)
{
    const KeyReader file(store);
    const Settings defaults;
    DialogSettingsShown shown;
    DialogSettings &v = shown.values;
    v.fileManagerEntry = file.readFlag(kFileManagerEntry, defaults.fileManagerEntry);
    v.markLowResolution = file.readFlag(kMarkLowResolution, defaults.markLowResolution);
    // Any width but 0 shows its column, so a missing key reads as shown.
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        shown.columnChecked[entry.column] = file.readFlag(QString::fromLatin1(entry.key), true);
    v.printTimes = file.readFlag(kPrintTimes, defaults.printTimes);
    // These values stay as the stored texts, not parsed, so the dialog's fields show what
    // SaveDialogSettings last wrote from them.
    v.lowResolutionThreshold =
        file.readText(kLowResolutionThreshold, Number(defaults.lowResolutionThreshold));
    v.printTitle = file.readText(kPrintTitle, defaults.printTitle);
    // The footer is stored with markers where the line breaks were. Here the markers become line
    // breaks again for the dialog's field.
    v.printFooter = MarkersToLineBreaks(file.readText(kPrintFooter, defaults.printFooter));
    v.printRowHeight = file.readText(kPrintRowHeight, Number(defaults.printRowHeight));
    v.lengthUnit = file.readText(kLengthUnit, UnitSettingText(defaults.lengthUnit));
    v.amountDecimals = file.readText(kAmountDecimals, Number(defaults.amountDecimals));
    v.areaDecimals = file.readText(kAreaDecimals, Number(defaults.areaDecimals));
    return shown;
}

std::optional<FileError> SaveDialogSettings(const DialogSettings &shown, const ColumnWidths &widths,
                                            Settings &record, const ProfileStore &store)
{
    // Converted once, so both the file and record.printFooter hold the marker form rather than the
    // typed line breaks, matching what LoadSettings reads.
    const QString storedFooter = LineBreaksToMarkers(shown.printFooter);

    ProfileStore::KeyValues values;
    values.append({kFileManagerEntry, Flag(shown.fileManagerEntry)});
    values.append({kMarkLowResolution, Flag(shown.markLowResolution)});
    // Widths come from the caller, not from the dialog. The dialog reads these keys only as shown
    // or hidden flags.
    AppendWidths(values, widths);
    values.append({kLowResolutionThreshold, shown.lowResolutionThreshold});
    values.append({kPrintTitle, shown.printTitle});
    values.append({kPrintFooter, storedFooter});
    values.append({kPrintRowHeight, shown.printRowHeight});
    values.append({kLengthUnit, shown.lengthUnit});
    values.append({kAmountDecimals, shown.amountDecimals});
    values.append({kAreaDecimals, shown.areaDecimals});
    values.append({kPrintTimes, Flag(shown.printTimes)});

    // The record takes the new values even when the file cannot be written.
    record.markLowResolution = shown.markLowResolution;
    // Only the low-resolution and print fields are copied into the record, with the text ones
    // parsed the way LoadSettings parses them. The unit, decimals and file-manager entry written
    // above keep whatever values the record had.
    record.lowResolutionThreshold = ParseLeadingInt(shown.lowResolutionThreshold);
    record.printTitle = shown.printTitle;
    record.printFooter = storedFooter;
    record.printRowHeight = ParseLeadingInt(shown.printRowHeight);
    record.printTimes = shown.printTimes;

    return store.writeTexts(values);
}

} // namespace pixtally
