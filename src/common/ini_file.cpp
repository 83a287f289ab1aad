/*
 * Keeps an INI file as raw lines and parses each line again on every lookup, instead of holding a
 * map. value and setValue walk lines_ from the top, and each section header switches whether the
 * following keys belong to the wanted section. setValue rewrites a matching key in place, else
 * inserts into the section's first occurrence, else appends a section. Reading and writing go
 * through the text-file helpers, with a lone CR ending a line.
 */
#include "common/ini_file.h"

#include "common/text_file.h"

namespace pixtally {

namespace {

// Only ASCII blanks are trimmed, as the Windows profile functions do on GBK
// text: an ideographic space that begins a print title is part of it.
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

// The result is a view into the caller's text and is valid only while that text lives.
QStringView Trimmed(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool IsQuoted(QStringView value)
{
    // Both ends must hold the same quote character, so 'a" is not quoted, and a lone " is too
    // short to count.
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

enum class LineKind { Other, Section, Key };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QStringView name;
    QStringView value;
};

// The name and value point into `line`, which must outlive the result.
ParsedLine Parse(const QString &line)
{
    const QStringView text = Trimmed(line);
    if (text.isEmpty() || text.front() == QLatin1Char(';'))
        return {};
    if (text.front() == QLatin1Char('[')) {
        // lastIndexOf lets a name hold "]": "[a]b]" names section "a]b". A "[" line with no "]"
        // falls through and may still be a key: "[a=b" is key "[a".
        const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        if (close > 0)
            return {LineKind::Section, Trimmed(text.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // A line starting with "=" has an empty name and is no key, as is a line with no "=".
    if (equals <= 0)
        return {};
    const QStringView name = Trimmed(text.first(equals));
    if (name.isEmpty())
        return {};
    return {LineKind::Key, name, Trimmed(text.sliced(equals + 1))};
}

bool SameName(QStringView a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ValueForLine(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    // " x" is written as "\" x\"", and "'a'" as "\"'a'\"", which reads back as 'a' because only
    // the outer pair is stripped.
    const bool needsQuotes =
        !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuoted(value));
    if (needsQuotes)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

} // namespace

IniFile IniFile::fromText(const QString &contents)
{
    return IniFile(SplitLines(contents, LoneCr::EndsLine));
}

std::optional<IniFile> IniFile::load(const QString &path)
{
    std::optional<QStringList> lines = ReadTextLines(path, LoneCr::EndsLine);
    if (!lines)
        return std::nullopt;
    return IniFile(std::move(*lines));
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    // The flag resets at every header, so a section that appears again later in the file is
    // searched again; the first match in file order wins.
    bool inSection = false;
    for (const QString &line : lines_) {
        const ParsedLine parsed = Parse(line);
        if (parsed.kind == LineKind::Section) {
            inSection = SameName(parsed.name, section);
        } else if (inSection && parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            const QStringView value = parsed.value;
            return (IsQuoted(value) ? value.sliced(1, value.size() - 2) : value).toString();
        }
    }
    return std::nullopt;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString written = ValueForLine(value);
    bool inSection = false;
    // insertAt follows only the section's first occurrence, while the key search covers every
    // occurrence: a key in a later repeat is replaced there, but a new key goes into the first.
    bool inFirstSection = false;
    bool sectionSeen = false;
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const ParsedLine parsed = Parse(lines_.at(i));
        if (parsed.kind == LineKind::Section) {
            inSection = SameName(parsed.name, section);
            inFirstSection = inSection && !sectionSeen;
            sectionSeen = sectionSeen || inSection;
            if (inFirstSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            // The original spacing around "=" and any indentation are not kept.
            lines_[i] = parsed.name.toString() + QLatin1Char('=') + written;
            return;
        }
        // A new key goes after the section's last non-blank line, so blank
        // lines that separate it from the next section stay in place.
        if (inFirstSection && !Trimmed(lines_.at(i)).isEmpty())
            insertAt = i + 1;
    }
    const QString keyLine = key + QLatin1Char('=') + written;
    if (sectionSeen) {
        // sectionSeen guarantees insertAt was set to at least the line after the first header.
        lines_.insert(insertAt, keyLine);
        return;
    }
    // An empty file gets the header as its first line, with no blank line before it.
    if (!lines_.isEmpty() && !Trimmed(lines_.constLast()).isEmpty())
        lines_.append(QString());
    lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.append(keyLine);
}

std::optional<FileError> IniFile::save(const QString &path) const
{
    return WriteTextLines(path, lines_);
}

} // namespace pixtally
