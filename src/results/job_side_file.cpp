#include "results/job_side_file.h"

#include "common/ini_file.h"
#include "common/text_file.h"

#include <QFileInfo>

namespace pixtally {

namespace {

const QString kSection = QStringLiteral("Job");
const QString kListSizeKey = QStringLiteral("listSize");
const QString kCustomerKey = QStringLiteral("customer");
const QString kNoteKey = QStringLiteral("note");
const QString kScanTimeKey = QStringLiteral("scanTime");

// Compares after encoding and decoding, so any character lost or altered on the way makes it
// false.
bool SurvivesGb18030(const QString &text)
{
    return DecodeGb18030(EncodeGb18030(text)) == text;
}

// One line of the INI file for any text; see the header for the escapes.
QString Escaped(const QString &text)
{
    // Almost every text goes through GB18030 unchanged; only when it does
    // not is each character asked on its own.
    const bool whole = SurvivesGb18030(text);
    QString escaped;
    escaped.reserve(text.size() + 8);
    // Steps by whole characters: a valid surrogate pair is taken as one, so a character beyond
    // U+FFFF is escaped as a single code point, while a lone surrogate is taken alone.
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text.at(at);
        const bool pair = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const QString character = text.mid(at, pair ? 2 : 1);
        at += character.size();
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (!whole && !SurvivesGb18030(character))
            escaped += QStringLiteral("\\u{%1}").arg(
                uint(pair ? QChar::surrogateToUcs4(c, character.at(1)) : c.unicode()), 0, 16);
        else
            escaped += character;
    }
    return escaped;
}

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The code of a "\u{…}" escape: one to six hexadecimal digits naming a code
// point.
std::optional<char32_t> EscapedCode(QStringView digits)
{
    // Six digits reach at most 0xFFFFFF, so the accumulation cannot overflow char32_t; the range
    // check below then rejects values above U+10FFFF.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    char32_t code = 0;
    for (QChar digit : digits) {
        const int value = HexDigitValue(digit.unicode());
        if (value < 0)
            return std::nullopt;
        code = code * 16 + char32_t(value);
    }
    if (code > 0x10FFFF)
        return std::nullopt;
    return code;
}

// The text of an escaped line; nothing when an escape is broken.
std::optional<QString> Unescaped(QStringView line)
{
    QString text;
    text.reserve(line.size());
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar c = line.at(at);
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A lone backslash at the end of the line is a broken escape.
        if (++at == line.size())
            return std::nullopt;
        const char16_t kind = line.at(at).unicode();
        if (kind == u'\\') {
            text += QLatin1Char('\\');
        } else if (kind == u'r') {
            text += QLatin1Char('\r');
        } else if (kind == u'n') {
            text += QLatin1Char('\n');
        } else if (kind == u'u' && at + 1 < line.size() && line.at(at + 1) == QLatin1Char('{')) {
            // The search starts after the opening brace; a missing "}" or an empty or
            // non-hexadecimal run between the braces fails the whole line.
            const qsizetype close = line.indexOf(QLatin1Char('}'), at + 2);
            const std::optional<char32_t> code =
                close < 0 ? std::nullopt : EscapedCode(line.sliced(at + 2, close - at - 2));
            if (!code)
                return std::nullopt;
            // A code above U+FFFF is split into a surrogate pair; a lone surrogate code written by
            // Escaped comes back as a single unit.
            if (QChar::requiresSurrogates(*code)) {
                text += QChar(QChar::highSurrogate(*code));
                text += QChar(QChar::lowSurrogate(*code));
            } else {
                text += QChar(char16_t(*code));
            }
            // The loop's ++at then moves past the closing brace.
            at = close;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

QString JobSideFilePath(const QString &listPath)
{
    return listPath + QLatin1String("info");
}

std::optional<FileError> WriteJobSideFile(const QString &listPath, const JobTexts &texts)
{
    IniFile file;
    // The size is read from disk now, so the list must already be written; ReadJobSideFile
    // compares it with the list's size.
    file.setValue(kSection, kListSizeKey, QString::number(QFileInfo(listPath).size()));
    file.setValue(kSection, kCustomerKey, Escaped(texts.customer));
    file.setValue(kSection, kNoteKey, Escaped(texts.note));
    file.setValue(kSection, kScanTimeKey,
                  texts.scanTime.isValid() ? texts.scanTime.toUTC().toString(Qt::ISODateWithMs) : QString());
    return file.save(JobSideFilePath(listPath));
}

std::optional<JobTexts> ReadJobSideFile(const QString &listPath)
{
    const std::optional<IniFile> file = IniFile::load(JobSideFilePath(listPath));
    if (!file)
        return std::nullopt;
    const std::optional<QString> sizeText = file->value(kSection, kListSizeKey);
    bool isNumber = false;
    // A missing key leaves isNumber false, which rejects the file just as a wrong size does.
    const qint64 size = sizeText ? sizeText->toLongLong(&isNumber) : -1;
    const QFileInfo list(listPath);
    if (!isNumber || !list.isFile() || list.size() != size)
        return std::nullopt;
    const std::optional<QString> customer =
        Unescaped(file->value(kSection, kCustomerKey).value_or(QString()));
    const std::optional<QString> note = Unescaped(file->value(kSection, kNoteKey).value_or(QString()));
    if (!customer || !note)
        return std::nullopt;
    const std::optional<QString> scanTime = file->value(kSection, kScanTimeKey);
    // An empty scanTime parses to an invalid QDateTime (nothing scanned), while a missing key
    // falls back to the list's modification time.
    return JobTexts{*customer, *note,
                    scanTime ? QDateTime::fromString(*scanTime, Qt::ISODate).toLocalTime()
                             : list.lastModified()};
}

} // namespace pixtally
