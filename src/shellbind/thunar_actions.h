#pragma once

#include <QByteArray>

#include <optional>

namespace pixtally {

// Thunar keeps the operator's custom actions in uca.xml. Ours is changed
// as text, so that every byte around it stays as Thunar or the operator left
// it: adding inserts our element just before "</actions>", removing cuts out
// exactly the element that carries our unique-id.

// `ucaXml` with `action` as its last action, replacing any of ours; nothing
// when the text has no "</actions>" to insert before, or leaves an action
// open there.
std::optional<QByteArray> WithThunarAction(const QByteArray &ucaXml, const QByteArray &action);

// `ucaXml` without any action of ours: an <action> element, not inside
// another one, that holds our unique-id. An id anywhere else (in a comment,
// in an element left open) is the operator's and stays, as does every byte
// around the elements cut out; removing again removes nothing more.
QByteArray WithoutThunarAction(const QByteArray &ucaXml);

bool HasThunarAction(const QByteArray &ucaXml);

// A uca.xml without actions, for when neither the operator nor the system
// has one to start from.
QByteArray EmptyThunarActions();

} // namespace pixtally
