#pragma once

#include <QByteArray>
#include <QString>

// Damaged contents for the readers of the program's own text files
// (Config.dat, CustomInfo.dat, list files): the same bytes on every run.

namespace pixtally::test {

// `count` random bytes from `seed`. Without line ends they hold no LF and no
// CR, so they stay one line wherever they are put.
enum class LineEnds { Kept, LeftOut };
QByteArray RandomBytes(qsizetype count, quint32 seed, LineEnds lineEnds);

// Bytes that are no GB18030 between plain letters: 0x80 and 0xFF (never a
// first byte), a first byte followed by a blank, and a four-byte sequence
// cut after two bytes. InvalidGb18030Text() is what a reader makes of them:
// each broken sequence is one U+FFFD and what follows it is read afresh.
QByteArray InvalidGb18030();
QString InvalidGb18030Text();

// What a reader makes of `line` when a line end follows it: its GB18030
// text, where a sequence the line end cuts short is one more U+FFFD.
QString TextOfLine(const QByteArray &line);

// `lines` ended by CR LF, in GB18030.
QByteArray CrLfLines(const QStringList &lines);

} // namespace pixtally::test
