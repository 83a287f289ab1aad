/*
 * Builds and reserves file names for kept lists. CustomerForName turns a customer into a fragment
 * safe for a name, KeptListBaseName puts it into the usual proposed list name, and
 * ReserveKeptListPath claims the first free numbered name in a folder.
 */
#include "results/kept_list_name.h"

#include "results/list_file.h"

#include <QFile>

namespace pixtally {

namespace {

constexpr qsizetype kMaxCustomerBytes = 120;

bool IsUnsafeInName(char32_t c)
{
    switch (c) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
        return true;
    default:
        break;
    }
    // Besides the fixed characters, control characters, line and paragraph separators and
    // surrogate code points (lone halves) are refused by category.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || category == QChar::Other_Surrogate;
}

QString CustomerForName(const QString &customer)
{
    const QString trimmed = customer.trimmed();
    QString name;
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < trimmed.size();) {
        const QChar c = trimmed.at(at);
        const bool pair =
            c.isHighSurrogate() && at + 1 < trimmed.size() && trimmed.at(at + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, trimmed.at(at + 1)) : c.unicode();
        const qsizetype length = pair ? 2 : 1;
        // Only a dot at the start of the name is replaced; later dots stay.
        const bool unsafe = IsUnsafeInName(code) || (name.isEmpty() && code == U'.');
        const QString character = unsafe ? QStringLiteral("_") : trimmed.mid(at, length);
        // Counted in UTF-8 bytes of what is appended, so a replacement "_" costs one byte. The
        // first character that would pass 120 bytes ends the name, and no character is ever split.
        bytes += character.toUtf8().size();
        if (bytes > kMaxCustomerBytes)
            break;
        name += character;
        at += length;
    }
    return name;
}

} // namespace

QString KeptListBaseName(const QString &customer, const QDateTime &time)
{
    return ProposedListFileName(CustomerForName(customer), time);
}

std::optional<QString> ReserveKeptListPath(const QString &folder, const QString &base)
{
    // Tries up to 1000 names: the base, then "base (2)" through "base (1000)".
    for (int number = 1; number <= 1000; ++number) {
        const QString name =
            number == 1 ? base : QStringLiteral("%1 (%2)").arg(base, QString::number(number));
        const QString path = folder + QLatin1Char('/') + name + QLatin1String(".vlf");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // An existing file means the name is taken; any other failure to open stops the search.
        if (file.exists())
            continue;
        return std::nullopt; // no file can be made there at all
    }
    return std::nullopt;
}

} // namespace pixtally
