/*
 * Builds the texts of the folder entries for each file manager: an "Open with" desktop entry, a
 * Dolphin service menu, a Nemo action and a Thunar uca.xml action, each starting the given program
 * path on the chosen folder. Each builder puts the English and Chinese captions and the program
 * path into a fixed template. The path is quoted by each file manager's own rules. Desktop-format
 * results also carry the marker line that later tells our files from anyone else's.
 */
#include "shellbind/entry_texts.h"

namespace pixtally {

namespace {

// Escapes for a string value of a desktop entry or a GLib key file.
QString KeyFileString(const QString &value)
{
    // Reserving the input's size covers the common case where no character needs an escape, so the
    // output is the same length.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Only backslash and the three control characters named here change; every other
        // character, including non-ASCII, is copied unchanged.
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString XmlEscaped(const QString &text)
{
    // toHtmlEscaped turns ", &, < and > into entities; the double quote is put back because it
    // needs no escape in element text, and the only attribute written, xml:lang, holds a fixed
    // locale.
    return text.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

QString DoublePercent(QString text)
{
    // Desktop Exec lines and Thunar commands read a single % as the start of a field code, so a
    // literal one is written as %%.
    return text.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// The Name key of a desktop-format file: the English caption, then the
// Chinese one for its locale.
QString CaptionKeys()
{
    // The English caption is the plain Name key, shown in every locale, and the Chinese one is
    // picked only by a zh_CN desktop.
    return QStringLiteral("Name=%1\nName[%2]=%3")
        .arg(KeyFileString(kEntryCaptionEnglish), kChineseCaptionLocale, KeyFileString(kEntryCaptionChinese));
}

} // namespace

QString EntryCaption(UiLanguage language)
{
    return language == UiLanguage::English ? kEntryCaptionEnglish : kEntryCaptionChinese;
}

QString DesktopExecArgument(const QString &argument)
{
    // The characters the Exec rules treat as reserved; any of them forces the whole argument into
    // double quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty path still needs "" so that it stays one argument.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted;
    if (needsQuotes) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            // Inside double quotes only these four characters keep a special meaning, so only they
            // get a backslash.
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // The order matters: quoting first, then % doubling, then key-file escaping, so each backslash
    // added for quoting is doubled once more. For example /a$b becomes "/a\$b", then "/a\\$b" in
    // the file, and /a%b (nothing reserved) becomes /a%%b.
    return KeyFileString(DoublePercent(quoted));
}

QString ShellQuoted(const QString &text)
{
    QString quoted = text;
    // A single quote cannot appear inside single quotes, so it closes the quote, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString OpenWithEntry(const QString &programPath)
{
    // %f hands over one local path; the caption keys and marker go in as whole lines.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "%1\n"
                          "Icon=folder-pictures\n"
                          "Exec=%2 %f\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=inode/directory\n"
                          "%3\n")
        .arg(CaptionKeys(), DesktopExecArgument(programPath), kEntryMarker);
}

QString DolphinServiceMenu(const QString &programPath)
{
    // Both %2 placeholders take the caption keys, so the service and its action show the same
    // caption.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "%2\n"
                          "MimeType=inode/directory;\n"
                          "Actions=scanFolder;\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "X-KDE-Priority=TopLevel\n"
                          "%1\n"
                          "\n"
                          "[Desktop Action scanFolder]\n"
                          "%2\n"
                          "Icon=folder-pictures\n"
                          "Exec=%3 %f\n")
        .arg(kEntryMarker, CaptionKeys(), DesktopExecArgument(programPath));
}

QString NemoAction(const QString &programPath)
{
    // Nemo has no escape for %, so no safe text exists and the caller reports the empty result.
    if (programPath.contains(QLatin1Char('%')))
        return {};
    return QStringLiteral("[Nemo Action]\n"
                          "%1\n"
                          "Icon-Name=folder-pictures\n"
                          "Exec=%2 %U\n"
                          "Quote=double\n"
                          "Selection=s\n"
                          "Extensions=dir;\n"
                          "%3\n")
        .arg(CaptionKeys(), KeyFileString(ShellQuoted(programPath)), kEntryMarker);
}

QByteArray ThunarAction(const QString &programPath)
{
    // Thunar runs the command with /bin/sh and substitutes % codes, so the path is shell-quoted,
    // its % doubled, then XML-escaped for the <command> element.
    return QStringLiteral("<action>\n"
                          "\t<icon>folder-pictures</icon>\n"
                          "\t<name>%1</name>\n"
                          "\t<name xml:lang=\"%2\">%3</name>\n"
                          "\t<unique-id>%4</unique-id>\n"
                          "\t<command>%5 %f</command>\n"
                          "\t<description></description>\n"
                          "\t<patterns>*</patterns>\n"
                          "\t<directories/>\n"
                          "</action>")
        .arg(XmlEscaped(kEntryCaptionEnglish), kChineseCaptionLocale, XmlEscaped(kEntryCaptionChinese),
             kEntryId, XmlEscaped(DoublePercent(ShellQuoted(programPath))))
        .toUtf8();
}

} // namespace pixtally
