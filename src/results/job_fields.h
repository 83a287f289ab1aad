#pragma once

#include <QDateTime>
#include <QString>

namespace pixtally {

// What a job holds beside its rows: the unit price the rows were priced
// with, the customer, the operator's note, and when the pictures it lists
// were measured: the end of the latest scan (or adding of pictures) whose
// rows are in the list; invalid when nothing was scanned, or after 清空.
// The window shows the first three in its boxes and keeps the time itself;
// a saved or kept list carries them (the unit price in the list file, the
// rest in its side file), and undo puts them back with the rows.
struct JobFields
{
    QString unitPrice;
    QString customer;
    QString note;
    QDateTime scanTime;

    friend bool operator==(const JobFields &, const JobFields &) = default;
};

} // namespace pixtally
