/*
 * Maps the Settings record, the column widths, the thumbnail switch and the dialog's texts to and
 * from Config.dat keys through a ProfileStore. Readers take one snapshot of the file and fall back
 * to a fixed default for each key. Writers collect key/value pairs in a fixed order and write them
 * in one writeTexts call. The kColumnWidthKeys table ties each width key to its result column and
 * Settings member, and loading, saving and the dialog's column boxes all use it. The settings
 * dialog reads the file's texts rather than the record, and on closing it updates part of the
 * record before writing.
 */
#include "app/settings_store.h"

#include "app/line_break_marker.h"
#include "common/numbers.h"
#include "measure/length_unit.h"
#include "results/result_columns.h"

namespace pixtally {

namespace {

// Entries follow the order the keys are read and written, not column order: blMoney is column 12
// but comes third.
const std::array<ColumnWidthKey, kWidthColumnCount> kColumnWidthKeys = {{
    {"blFloderName", 1, &Settings::blFloderName},
    {"blFileName", 2, &Settings::blFileName},
    {"blMoney", 12, &Settings::blMoney},
    {"blWidth", 3, &Settings::blWidth},
    {"blHeight", 4, &Settings::blHeight},
    {"blNum", 5, &Settings::blNum},
    {"blPixWH", 6, &Settings::blPixWH},
    {"blPixPer", 7, &Settings::blPixPer},
    {"blColorBit", 8, &Settings::blColorBit},
    {"blArea", 9, &Settings::blArea},
    {"blPrice", 10, &Settings::blPrice},
    {"blFilePath", 11, &Settings::blFilePath},
}};

QString KeyName(const ColumnWidthKey &entry)
{
    return QString::fromLatin1(entry.key);
}

// Booleans are stored as the texts 1 and 0; readers treat any nonzero integer as true.
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// widths is indexed by column minus one, so blMoney's column 12 reads widths[11].
void AppendWidths(ProfileStore::KeyValues &values, const ColumnWidths &widths)
{
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        values.append({KeyName(entry), QString::number(widths[entry.column - 1])});
}

// Built on the first call and reused; loading and the dialog both use this text as the default for
// dw.
const QString &DefaultUnitText()
{
    static const QString text = UnitSettingText(LengthUnit::Centimetre);
    return text;
}

} // namespace

const std::array<ColumnWidthKey, kWidthColumnCount> &ColumnWidthKeys()
{
    return kColumnWidthKeys;
}

ColumnWidths ColumnWidthsOf(const Settings &settings)
{
    // Starts at zeros, but every slot is then set, because the table covers each of columns 1 to
    // 12 once.
    ColumnWidths widths{};
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        widths[entry.column - 1] = settings.*entry.member;
    return widths;
}

LoadedSettings LoadSettings(const ProfileStore &store)
{
    // One snapshot serves every read, so all keys come from the same state of the file.
    const IniFile file = store.snapshot();
    const auto readInt = [&file](const char *key, int defaultValue) {
        return ReadProfileInt(file, QString::fromLatin1(key), defaultValue);
    };
    const auto readText = [&file](const char *key, const QString &defaultValue) {
        return ReadProfileText(file, QString::fromLatin1(key), defaultValue);
    };

    LoadedSettings loaded;
    Settings &s = loaded.settings;
    s.imenucheck1 = readInt("imenucheck1", 0) != 0;
    s.imenucheck2 = readInt("imenucheck2", 0) != 0;
    // The thumbnail switch defaults to on and is kept outside the record.
    loaded.blListThunmPic = readInt("blListThunmPic", 1) != 0;
    s.blRunByMenu = readInt("blRunByMenu", 0) != 0;
    s.blAlertColor = readInt("blAlertColor", 0) != 0;
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        s.*entry.member = readInt(entry.key, DefaultColumnWidth(entry.column));
    s.blPrintTime = readInt("blPrintTime", 1) != 0;
    // AlertPix, je and mj are read as text and parsed for a leading integer, unlike the keys read
    // with ReadProfileInt.
    s.AlertPix = ParseLeadingInt(readText("AlertPix", QStringLiteral("254")));
    s.PrintTile = readText("PrintTile", QString());
    s.PrintName = readText("PrintName", QString());
    s.PrintLineHeight = readInt("PrintLineHeight", 55);
    // Set first, so a dw text that UnitFromSettingText does not recognise still leaves centimetres
    // in the record.
    s.dw = LengthUnit::Centimetre;
    UnitFromSettingText(readText("dw", DefaultUnitText()), s.dw);
    s.je = ParseLeadingInt(readText("je", QStringLiteral("2")));
    s.mj = ParseLeadingInt(readText("mj", QStringLiteral("4")));
    return loaded;
}

void SaveWindowSettings(const ColumnWidths &widths, bool blListThunmPic, const ProfileStore &store)
{
    ProfileStore::KeyValues values;
    // Widths go first, then the switch, matching the order written when the window closes.
    AppendWidths(values, widths);
    values.append({QStringLiteral("blListThunmPic"), Flag(blListThunmPic)});
    store.writeTexts(values);
}

void SaveMergeOptions(const Settings &settings, const ProfileStore &store)
{
    store.writeTexts({
        {QStringLiteral("imenucheck1"), Flag(settings.imenucheck1)},
        {QStringLiteral("imenucheck2"), Flag(settings.imenucheck2)},
    });
}

DialogSettingsShown ReadDialogSettings(const ProfileStore &store)
{
    const IniFile file = store.snapshot();
    const auto readFlag = [&file](const char *key, int defaultValue) {
        return ReadProfileInt(file, QString::fromLatin1(key), defaultValue) != 0;
    };
    const auto readText = [&file](const char *key, const QString &defaultValue) {
        return ReadProfileText(file, QString::fromLatin1(key), defaultValue);
    };

    DialogSettingsShown shown;
    DialogSettings &v = shown.values;
    v.blRunByMenu = readFlag("blRunByMenu", 0);
    v.blAlertColor = readFlag("blAlertColor", 0);
    // Any width but 0 shows its column, so a missing key reads as shown.
    for (const ColumnWidthKey &entry : kColumnWidthKeys)
        shown.columnChecked[entry.column - 1] = readFlag(entry.key, 1);
    v.blPrintTime = readFlag("blPrintTime", 1);
    v.AlertPix = readText("AlertPix", QStringLiteral("254"));
    v.PrintTile = readText("PrintTile", QString());
    // The file keeps line breaks as markers; the footer box gets real line breaks back.
    v.PrintName = MarkersToLineBreaks(readText("PrintName", QString()));
    // Numbers reach the dialog as the file's own texts, unparsed, so each box shows exactly what
    // is stored.
    v.PrintLineHeight = readText("PrintLineHeight", QStringLiteral("55"));
    v.dw = readText("dw", DefaultUnitText());
    v.je = readText("je", QStringLiteral("2"));
    v.mj = readText("mj", QStringLiteral("4"));
    return shown;
}

void SaveDialogSettings(const DialogSettings &shown, const ColumnWidths &widths, Settings &record,
                        const ProfileStore &store)
{
    // Converted once and used for both the file and the record, so both hold the marker form.
    const QString storedFooter = LineBreaksToMarkers(shown.PrintName);

    ProfileStore::KeyValues values;
    values.append({QStringLiteral("blRunByMenu"), Flag(shown.blRunByMenu)});
    values.append({QStringLiteral("blAlertColor"), Flag(shown.blAlertColor)});
    AppendWidths(values, widths);
    values.append({QStringLiteral("AlertPix"), shown.AlertPix});
    values.append({QStringLiteral("PrintTile"), shown.PrintTile});
    values.append({QStringLiteral("PrintName"), storedFooter});
    values.append({QStringLiteral("PrintLineHeight"), shown.PrintLineHeight});
    values.append({QStringLiteral("dw"), shown.dw});
    values.append({QStringLiteral("je"), shown.je});
    values.append({QStringLiteral("mj"), shown.mj});
    values.append({QStringLiteral("blPrintTime"), Flag(shown.blPrintTime)});

    // The record takes the new values even when the file cannot be written.
    record.blAlertColor = shown.blAlertColor;
    // The record keeps AlertPix and PrintLineHeight as integers parsed from the start of the box
    // texts.
    record.AlertPix = ParseLeadingInt(shown.AlertPix);
    record.PrintTile = shown.PrintTile;
    record.PrintName = storedFooter;
    record.PrintLineHeight = ParseLeadingInt(shown.PrintLineHeight);
    record.blPrintTime = shown.blPrintTime;

    // Written last, after the record is updated; blRunByMenu, dw, je and mj reach only the file
    // here.
    store.writeTexts(values);
}

} // namespace pixtally
