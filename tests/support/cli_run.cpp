#include "support/cli_run.h"

#include <QProcess>

namespace pixtally::test {

Run RunCli(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("PIXTALLY_CLI"), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace pixtally::test
