#include "shellbind/thunar_actions.h"

#include "shellbind/entry_texts.h"

#include <QByteArrayList>
#include <QList>

#include <algorithm>

namespace pixtally {

namespace {

const QByteArray kOpen = "<action>";
const QByteArray kClose = "</action>";

QByteArray UniqueIdElement()
{
    return "<unique-id>" + kEntryId.toUtf8() + "</unique-id>";
}

// The <action> and </action> tags of the text in order (those inside a
// comment are none), read as a nesting: an element is an opening tag outside
// every other element whose very next tag closes it. A closing tag with
// nothing open is passed over. Cutting out an element leaves every other tag
// as deep as it was, so what is an element before a cut still is one after
// it, and nothing else becomes one.
class ActionTags
{
public:
    explicit ActionTags(const QByteArray &xml) : xml_(xml) {}

    struct Element
    {
        qsizetype start; // the opening tag
        qsizetype end;   // just after the closing tag
    };

    // Every element of the text.
    QList<Element> elements()
    {
        QList<Element> found;
        qsizetype openAt = -1; // an opening tag at depth 0 not yet followed by another tag
        while (next()) {
            if (opening_) {
                openAt = depth_ == 0 ? at_ : -1;
            } else {
                if (depth_ == 1 && openAt >= 0)
                    found.append({openAt, at_ + kClose.size()});
                openAt = -1;
            }
            step();
        }
        return found;
    }

    // How many elements are open at `position`; -1 when it lies in a comment.
    int depthAt(qsizetype position)
    {
        probe_ = position;
        while (next() && at_ < position)
            step();
        return probeInComment_ ? -1 : depth_;
    }

private:
    // Moves to the tag at or after at_; false when there is none.
    bool next()
    {
        for (;;) {
            const qsizetype open = find(kOpen, open_);
            const qsizetype close = find(kClose, close_);
            opening_ = close < 0 || (open >= 0 && open < close);
            const qsizetype tag = opening_ ? open : close;
            const qsizetype comment = find(kCommentStart, comment_);
            if (comment < 0 || (tag >= 0 && comment > tag)) {
                if (tag < 0)
                    return false;
                at_ = tag;
                return true;
            }
            // A comment left open runs to the end.
            const qsizetype commentEnd = xml_.indexOf(kCommentEnd, comment + kCommentStart.size());
            at_ = commentEnd < 0 ? xml_.size() : commentEnd + kCommentEnd.size();
            if (probe_ > comment && probe_ < at_)
                probeInComment_ = true;
        }
    }

    // Past the tag at at_.
    void step()
    {
        depth_ = opening_ ? depth_ + 1 : std::max(0, depth_ - 1);
        at_ += opening_ ? kOpen.size() : kClose.size();
    }

    // The first `what` at or after at_ (-1: none), looked for again only once
    // at_ has passed the one found before.
    qsizetype find(const QByteArray &what, qsizetype &found) const
    {
        if (found == kNotLooked || (found >= 0 && found < at_))
            found = xml_.indexOf(what, at_);
        return found;
    }

    static constexpr qsizetype kNotLooked = -2;
    inline static const QByteArray kCommentStart = "<!--";
    inline static const QByteArray kCommentEnd = "-->";

    const QByteArray &xml_;
    qsizetype at_ = 0;
    int depth_ = 0;
    bool opening_ = false;
    qsizetype probe_ = -1;
    bool probeInComment_ = false;
    qsizetype open_ = kNotLooked;
    qsizetype close_ = kNotLooked;
    qsizetype comment_ = kNotLooked;
};

// Whether cutting [start, end) out of `xml` leaves no tag, comment mark,
// id of ours or end of the actions list made of the bytes that meet there
// (a stray "<act" before an element and "ion>" after it would make a tag
// that was never the operator's).
bool JoinsCleanly(const QByteArray &xml, qsizetype start, qsizetype end)
{
    static const QByteArrayList marks = {kOpen, kClose, "<!--", "-->", UniqueIdElement(), "</actions>"};
    static const qsizetype reach = UniqueIdElement().size() - 1; // the longest mark, less one
    const qsizetype from = std::max<qsizetype>(0, start - reach);
    const QByteArray left = xml.mid(from, start - from);
    const QByteArray right = xml.mid(end, reach);
    const QByteArray joined = left + right;
    for (const QByteArray &mark : marks) {
        if (joined.count(mark) != left.count(mark) + right.count(mark))
            return false;
    }
    return true;
}

// Cuts out every element of ours, each with the line end after it, that
// joins cleanly; false when there was none.
bool CutOurElements(QByteArray &xml)
{
    const QByteArray id = UniqueIdElement();
    const QList<ActionTags::Element> elements = ActionTags(xml).elements();
    bool cut = false;
    // From the last, so that the positions of the earlier ones still hold.
    for (auto element = elements.crbegin(); element != elements.crend(); ++element) {
        const qsizetype idAt = xml.indexOf(id, element->start);
        if (idAt < 0 || idAt + id.size() > element->end)
            continue;
        qsizetype end = element->end;
        if (end < xml.size() && xml[end] == '\n')
            ++end;
        if (!JoinsCleanly(xml, element->start, end))
            continue;
        xml.remove(element->start, end - element->start);
        cut = true;
    }
    return cut;
}

} // namespace

std::optional<QByteArray> WithThunarAction(const QByteArray &ucaXml, const QByteArray &action)
{
    QByteArray xml = WithoutThunarAction(ucaXml);
    const qsizetype end = xml.lastIndexOf("</actions>");
    // Inside an action left open or a comment, ours would become part of it.
    if (end < 0 || ActionTags(xml).depthAt(end) != 0)
        return std::nullopt;
    xml.insert(end, action + '\n');
    return xml;
}

QByteArray WithoutThunarAction(const QByteArray &ucaXml)
{
    QByteArray xml = ucaXml;
    // A cut makes the neighbours of an element meet, which may let it be cut
    // in turn; what is left in the end has nothing of ours left to cut.
    while (CutOurElements(xml)) {
    }
    return xml;
}

bool HasThunarAction(const QByteArray &ucaXml)
{
    return ucaXml.contains(UniqueIdElement());
}

QByteArray EmptyThunarActions()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
}

} // namespace pixtally
