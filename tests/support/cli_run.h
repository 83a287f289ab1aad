#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

namespace pixtally::test {

// What one run of the built pixtally-cli printed and returned.
struct Run
{
    int exitCode = -1; // -1 when it crashed or did not finish
    QByteArray out;
    QByteArray err;
};

// Runs the pixtally-cli that CTest names in $PIXTALLY_CLI with `arguments`,
// in this process's environment.
Run RunCli(const QStringList &arguments);
// The same with arguments given as bytes, for names that are not UTF-8
// (QProcess would hand them over as UTF-8).
Run RunCliWithBytes(const QList<QByteArray> &arguments);

// Runs a command of the tool in this process, with what it writes to
// standard output and standard error caught.
Run RunInProcess(const std::function<int()> &command);

} // namespace pixtally::test
