#include "output/table_fit.h"

#include "output/widest_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace pixtally {

namespace {

constexpr int kSmallestTableFont = 50;   // 5 points
constexpr int kSmallestHeadingFont = 60; // 6 points
constexpr int kFontStep = 5;             // half a point

const QString kEllipsis = QStringLiteral("…");

PrintFont Sized(const PrintFont &font, int size)
{
    return PrintFont{font.face, size};
}

// The sizes from `largest` down to `smallest`, half a point apart; the
// smallest always among them.
QList<int> SizesDownTo(int largest, int smallest)
{
    QList<int> sizes;
    for (int size = largest; size > smallest; size -= kFontStep)
        sizes << size;
    sizes << std::min(largest, smallest);
    return sizes;
}

int Sum(const QList<int> &widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), 0);
}

// The columns' widths in the list, or, when together wider than `room`, all
// narrowed by one factor to span it exactly (the last column takes the
// rounding).
QList<int> ListWidthsWithin(const QList<int> &natural, int room)
{
    const qint64 total = std::accumulate(natural.cbegin(), natural.cend(), qint64(0));
    if (total <= room || room <= 0 || natural.isEmpty())
        return natural;
    QList<int> widths = natural;
    int used = 0;
    for (qsizetype column = 0; column + 1 < widths.size(); ++column) {
        widths[column] = int(qint64(widths[column]) * room / total);
        used += widths[column];
    }
    widths.last() = room - used;
    return widths;
}

// Spreads `room` over the columns in proportion to `proportions`, as the
// list's widths are narrowed, except that no column gets less than its
// minimum: those take their minimum and the others share the rest by one
// smaller factor (the last of them takes the rounding). The minimums must
// fit in the room together.
QList<int> Spread(const QList<int> &proportions, const QList<int> &minimums, int room)
{
    const qsizetype count = proportions.size();
    QList<bool> atMinimum(count, false);
    int shared = room;
    qint64 basis = 0;
    for (bool pinned = true; pinned;) {
        shared = room;
        basis = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (atMinimum[i])
                shared -= minimums[i];
            else
                basis += proportions[i];
        }
        pinned = false;
        for (qsizetype i = 0; i < count; ++i) {
            if (!atMinimum[i] && qint64(proportions[i]) * shared < qint64(minimums[i]) * basis) {
                atMinimum[i] = true;
                pinned = true;
            }
        }
    }
    QList<int> widths(count, 0);
    qsizetype last = -1;
    int used = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (atMinimum[i]) {
            widths[i] = minimums[i];
            continue;
        }
        widths[i] = basis > 0 ? int(qint64(proportions[i]) * shared / basis) : 0;
        used += widths[i];
        last = i;
    }
    if (last >= 0)
        widths[last] += shared - used;
    return widths;
}

class Fitter
{
public:
    Fitter(const PrintTable &table, int tableRows, const TableFrame &frame, PrintSurface &surface)
        : table_(table), frame_(frame), surface_(surface)
    {
        findWidestFigures(std::clamp(tableRows, 0, table.rowCount()));
    }

    TableFit fit() const;

private:
    void findWidestFigures(int tableRows);
    bool figuresFitAsListed(const QList<int> &widths) const;
    QList<int> minimumWidths(int bodySize) const;
    int headingMinimum(const QString &heading, int bodySize) const;
    PrintedHeading fitHeading(const QString &heading, int width, int bodySize) const;
    std::optional<std::pair<QString, QString>> breakInTwo(const QString &heading,
                                                          const PrintFont &font) const;
    bool twoLinesFit(const QString &heading, const PrintFont &font) const;

    int width(const QString &text, const PrintFont &font) const { return surface_.textWidth(text, font); }
    PrintFont bodyFont(int bodySize) const { return Sized(frame_.bodyFont, bodySize); }
    // The heading's own size when the table's is `bodySize`.
    int headingSize(int bodySize) const { return frame_.headingFont.size * bodySize / frame_.bodyFont.size; }
    int insets() const { return 2 * frame_.cellInset; }

    const PrintTable &table_;
    const TableFrame &frame_;
    PrintSurface &surface_;
    // Per column of figures, its widest text in the body font; empty for
    // columns of names. Letters of one font keep their proportions at every
    // size, so the widest text stays the widest when the font shrinks.
    QList<QString> widestFigures_;
};

void Fitter::findWidestFigures(int tableRows)
{
    WidestTextFinder finder(surface_, frame_.bodyFont);
    for (int column = 0; column < table_.columnCount(); ++column) {
        if (table_.column(column).kind == ColumnKind::Figures) {
            for (int row = 0; row < tableRows; ++row)
                finder.offer(table_.cell(row, column));
        }
        widestFigures_ << finder.take();
    }
}

// Whether every column of figures holds its widest figure and its heading
// in the table's own fonts, at these widths.
bool Fitter::figuresFitAsListed(const QList<int> &widths) const
{
    for (int column = 0; column < table_.columnCount(); ++column) {
        if (table_.column(column).kind != ColumnKind::Figures)
            continue;
        const int room = widths[column] - insets();
        if (width(widestFigures_[column], frame_.bodyFont) > room ||
            width(table_.column(column).heading, frame_.headingFont) > room)
            return false;
    }
    return true;
}

QList<int> Fitter::minimumWidths(int bodySize) const
{
    QList<int> minimums;
    const PrintFont font = bodyFont(bodySize);
    for (int column = 0; column < table_.columnCount(); ++column) {
        const PrintColumn &printed = table_.column(column);
        if (printed.kind == ColumnKind::Names) {
            minimums << width(kEllipsis, font) + insets();
            continue;
        }
        minimums << std::max(width(widestFigures_[column], font), headingMinimum(printed.heading, bodySize)) +
                        insets();
    }
    return minimums;
}

// The narrowest a heading can be set: in the smallest heading font, on one
// line or on two.
int Fitter::headingMinimum(const QString &heading, int bodySize) const
{
    const PrintFont font = Sized(frame_.headingFont, std::min(headingSize(bodySize), kSmallestHeadingFont));
    int narrowest = width(heading, font);
    if (twoLinesFit(heading, font)) {
        if (const auto lines = breakInTwo(heading, font))
            narrowest = std::min(narrowest, std::max(width(lines->first, font), width(lines->second, font)));
    }
    return narrowest;
}

// Whether two lines in `font` fit in the heading row, half an inset clear
// of its rules above and below.
bool Fitter::twoLinesFit(const QString &heading, const PrintFont &font) const
{
    return 2 * surface_.textHeight(heading, font) + frame_.cellInset <= frame_.headingRowHeight;
}

// Where a heading breaks into the two most even lines the words allow.
std::optional<std::pair<QString, QString>> Fitter::breakInTwo(const QString &heading,
                                                              const PrintFont &font) const
{
    std::optional<std::pair<QString, QString>> best;
    int bestWidth = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, heading);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < heading.size();
         at = breaks.toNextBoundary()) {
        const QString first = heading.left(at).trimmed();
        const QString second = heading.mid(at).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int wider = std::max(width(first, font), width(second, font));
        if (!best || wider < bestWidth) {
            best.emplace(first, second);
            bestWidth = wider;
        }
    }
    return best;
}

PrintedHeading Fitter::fitHeading(const QString &heading, int columnWidth, int bodySize) const
{
    const int room = columnWidth - insets();
    const QList<int> sizes = SizesDownTo(headingSize(bodySize), kSmallestHeadingFont);
    for (int size : sizes) {
        const PrintFont font = Sized(frame_.headingFont, size);
        if (width(heading, font) <= room)
            return PrintedHeading{heading, QString(), font};
    }
    for (int size : sizes) {
        const PrintFont font = Sized(frame_.headingFont, size);
        if (!twoLinesFit(heading, font))
            continue;
        if (const auto lines = breakInTwo(heading, font)) {
            if (width(lines->first, font) <= room && width(lines->second, font) <= room)
                return PrintedHeading{lines->first, lines->second, font};
        }
    }
    const PrintFont smallest = Sized(frame_.headingFont, sizes.last());
    return PrintedHeading{surface_.elidedText(heading, smallest, room), QString(), smallest};
}

TableFit Fitter::fit() const
{
    TableFit fit;
    QList<int> natural;
    for (int column = 0; column < table_.columnCount(); ++column)
        natural << table_.column(column).width;
    const QList<int> listed = ListWidthsWithin(natural, frame_.width);
    int bodySize = frame_.bodyFont.size;
    if (figuresFitAsListed(listed)) {
        fit.columnWidths = listed;
    } else {
        QList<int> minimums = minimumWidths(bodySize);
        const int listedWidth = Sum(listed);
        if (Sum(minimums) <= listedWidth) {
            fit.columnWidths = Spread(natural, minimums, listedWidth);
        } else if (Sum(minimums) <= frame_.width) {
            // A narrow table widens rather than squeeze its other columns.
            int wanted = 0;
            for (qsizetype i = 0; i < listed.size(); ++i)
                wanted += std::max(listed[i], minimums[i]);
            fit.columnWidths = Spread(natural, minimums, std::min(wanted, frame_.width));
        } else {
            for (int size : SizesDownTo(bodySize, kSmallestTableFont).mid(1)) {
                bodySize = size;
                minimums = minimumWidths(bodySize);
                if (Sum(minimums) <= frame_.width)
                    break;
            }
            if (Sum(minimums) <= frame_.width) {
                fit.columnWidths = Spread(natural, minimums, frame_.width);
            } else {
                fit.columnWidths = minimums;
                fit.intoMargin = true;
            }
        }
    }

    fit.bodyFont = bodyFont(bodySize);
    fit.width = Sum(fit.columnWidths);
    fit.left = frame_.left;
    if (fit.width > frame_.width) {
        // Into both margins alike, and never past the paper's edge while the
        // paper is wide enough.
        fit.left -= (fit.width - frame_.width) / 2;
        fit.left = std::max(0, std::min(fit.left, frame_.paperWidth - fit.width));
    }
    for (int column = 0; column < table_.columnCount(); ++column)
        fit.headings << fitHeading(table_.column(column).heading, fit.columnWidths[column], bodySize);
    return fit;
}

} // namespace

TableFit FitTable(const PrintTable &table, int tableRows, const TableFrame &frame, PrintSurface &surface)
{
    return Fitter(table, tableRows, frame, surface).fit();
}

} // namespace pixtally
