#include "output/widest_text.h"

namespace pixtally {

namespace {

// Letters are measured ten at a time: a width in tenths of a millimetre is
// then one of a letter in hundredths.
constexpr int kLettersMeasured = 10;
// How far, in hundredths of a millimetre, a text's reckoned width may fall
// short of the widest one and still be measured whole: letters of a font
// that kerns may stand closer in a text than one by one.
constexpr int kReckoningSlack = 20;

} // namespace

WidestTextFinder::WidestTextFinder(PrintSurface &surface, const PrintFont &font)
    : surface_(surface), font_(font)
{
    asciiWidths_.fill(-1);
}

int WidestTextFinder::letterWidth(char16_t letter)
{
    const auto measure = [&] { return surface_.textWidth(QString(kLettersMeasured, QChar(letter)), font_); };
    if (letter < asciiWidths_.size()) {
        int &known = asciiWidths_[letter];
        if (known < 0)
            known = measure();
        return known;
    }
    auto known = otherWidths_.constFind(letter);
    if (known == otherWidths_.cend())
        known = otherWidths_.insert(letter, measure());
    return known.value();
}

std::optional<int> WidestTextFinder::reckonedWidth(const QString &text)
{
    int sum = 0;
    for (const QChar letter : text) {
        if (letter.isSurrogate() || letter.isMark())
            return std::nullopt;
        sum += letterWidth(letter.unicode());
    }
    return sum;
}

void WidestTextFinder::offer(const QString &text)
{
    if (text.isEmpty())
        return;
    const std::optional<int> reckoned = reckonedWidth(text);
    if (!reckoned) {
        if (!measuredWhole_.contains(text)) {
            measuredWhole_.insert(text);
            measuredWholeInOrder_.append(text);
        }
        return;
    }
    if (!contenders_.isEmpty()) {
        const int widest = contenders_.lastKey();
        if (*reckoned < widest - kReckoningSlack)
            return;
        if (*reckoned > widest) {
            // Those now out of reach go.
            while (!contenders_.isEmpty() && contenders_.firstKey() < *reckoned - kReckoningSlack)
                contenders_.erase(contenders_.begin());
        }
    }
    if (!contenders_.contains(*reckoned))
        contenders_.insert(*reckoned, text);
}

QString WidestTextFinder::take()
{
    QString widest;
    int widestWidth = -1;
    const auto measure = [&](const QString &text) {
        const int width = surface_.textWidth(text, font_);
        if (width > widestWidth) {
            widest = text;
            widestWidth = width;
        }
    };
    for (const QString &text : std::as_const(contenders_))
        measure(text);
    for (const QString &text : std::as_const(measuredWholeInOrder_))
        measure(text);
    contenders_.clear();
    measuredWhole_.clear();
    measuredWholeInOrder_.clear();
    return widest;
}

} // namespace pixtally
