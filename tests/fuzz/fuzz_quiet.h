#pragma once

#include <QtGlobal>

// Qt's image readers report damaged chunks and tags (libpng's CRC warnings,
// libtiff's unknown tags) as messages: hundreds of thousands of lines a run
// that slow the fuzzer and bury its own report. They are dropped. (libpng's
// errors under Qt's PNG reader are printed by libpng itself and stay.) A
// fatal message still aborts, which libFuzzer keeps as a finding.
inline void DropQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
