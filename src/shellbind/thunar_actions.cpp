#include "shellbind/thunar_actions.h"

#include "shellbind/entry_texts.h"

namespace pixtally {

namespace {

QByteArray UniqueIdElement()
{
    return "<unique-id>" + kEntryId.toUtf8() + "</unique-id>";
}

} // namespace

std::optional<QByteArray> WithThunarAction(const QByteArray &ucaXml, const QByteArray &action)
{
    QByteArray xml = WithoutThunarAction(ucaXml);
    const qsizetype end = xml.lastIndexOf("</actions>");
    if (end < 0)
        return std::nullopt;
    xml.insert(end, action + '\n');
    return xml;
}

QByteArray WithoutThunarAction(const QByteArray &ucaXml)
{
    QByteArray xml = ucaXml;
    const QByteArray id = UniqueIdElement();
    qsizetype from = 0;
    for (;;) {
        const qsizetype idAt = xml.indexOf(id, from);
        if (idAt < 0)
            break;
        const qsizetype start = xml.lastIndexOf("<action>", idAt);
        qsizetype end = xml.indexOf("</action>", idAt);
        // An id outside a whole element is not ours to cut.
        if (start < 0 || end < 0 || xml.lastIndexOf("</action>", idAt) > start) {
            from = idAt + id.size();
            continue;
        }
        end += qsizetype(sizeof "</action>" - 1);
        if (end < xml.size() && xml[end] == '\n')
            ++end;
        xml.remove(start, end - start);
        from = start;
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
