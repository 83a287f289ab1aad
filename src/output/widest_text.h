#pragma once

#include "output/print_surface.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace pixtally {

// Finds the widest of many texts in one font with few measures of whole
// texts, so a column of a hundred thousand figures is measured in a blink.
// Each text's width is first reckoned from its letters, measured one by one
// to a hundredth of a millimetre; only texts that come within two tenths of
// a millimetre of the widest reckoning are measured whole, one text for
// each reckoned width. Texts with letters that do not stand on their own
// (accents, surrogate pairs) are always measured whole.
class WidestTextFinder
{
public:
    WidestTextFinder(PrintSurface &surface, const PrintFont &font);

    void offer(const QString &text);
    // The widest text offered since the last call (empty when none was),
    // ready for the next set of texts.
    QString take();

private:
    // In hundredths of a millimetre.
    std::optional<int> reckonedWidth(const QString &text);
    int letterWidth(char16_t letter);

    PrintSurface &surface_;
    PrintFont font_;
    std::array<int, 128> asciiWidths_;
    QHash<char16_t, int> otherWidths_;
    // A text of each reckoned width near the widest, by that width.
    QMap<int, QString> contenders_;
    QSet<QString> measuredWhole_;
    QStringList measuredWholeInOrder_;
};

} // namespace pixtally
