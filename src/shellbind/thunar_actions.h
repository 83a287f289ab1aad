#pragma once

#include <QByteArray>

#include <optional>

namespace pixtally {

// Thunar keeps the operator's custom actions in uca.xml. Ours is changed
// as text, so that every byte around it stays as Thunar or the operator left
// it: adding inserts our element just before "</actions>", removing cuts out
// exactly the element that carries our unique-id.

// `ucaXml` with `action` as its last action, replacing any of ours; nothing
// when the text has no "</actions>" to insert before.
std::optional<QByteArray> WithThunarAction(const QByteArray &ucaXml, const QByteArray &action);

// `ucaXml` without any action of ours.
QByteArray WithoutThunarAction(const QByteArray &ucaXml);

bool HasThunarAction(const QByteArray &ucaXml);

// A uca.xml without actions, for when neither the operator nor the system
// has one to start from.
QByteArray EmptyThunarActions();

} // namespace pixtally
