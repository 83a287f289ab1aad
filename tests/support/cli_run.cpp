/*
 * Runs the command-line tool and captures its exit code and both output streams. It can run the
 * tool as a separate program named by PIXTALLY_CLI or as a function inside this process. The
 * program runners give up after 60 seconds and leave exitCode at -1 with empty output on a crash,
 * a timeout or a failed start. The byte-argument runner and the in-process runner send output to
 * temporary files rather than pipes.
 */
#include "support/cli_run.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace pixtally::test {

Run RunCli(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("PIXTALLY_CLI"), arguments);
    Run run;
    // A program that fails to start also makes waitForFinished return false.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

Run RunCliWithBytes(const QList<QByteArray> &arguments)
{
    // Output goes to files, so neither stream can fill up and stall the tool.
    QTemporaryFile out;
    QTemporaryFile err;
    Run run;
    if (!out.open() || !err.open())
        return run;
    const QByteArray program = QFile::encodeName(qEnvironmentVariable("PIXTALLY_CLI"));
    // argv points into program and into the argument byte arrays, which must stay alive until
    // posix_spawn has run. The array ends with the null pointer that exec requires.
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.handle(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.handle(), 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    // Polls without blocking every 10 ms. waited counts sleeps, not real time, so the 60-second
    // limit can stretch on a slow system.
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 60000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return run;
        }
        QThread::msleep(10);
    }
    if (!WIFEXITED(status))
        return run;
    run.exitCode = WEXITSTATUS(status);
    // The child wrote through a descriptor that shares this file's offset, so reading must start
    // again from the beginning.
    out.seek(0);
    err.seek(0);
    run.out = out.readAll();
    run.err = err.readAll();
    return run;
}

Run RunInProcess(const std::function<int()> &command)
{
    QTemporaryFile out;
    QTemporaryFile err;
    Run run;
    if (!out.open() || !err.open())
        return run;
    // Flushing before the swap keeps earlier buffered output out of the capture. Flushing after
    // the command gets its buffered output into the files before the real streams come back.
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(1);
    const int savedErr = ::dup(2);
    ::dup2(out.handle(), 1);
    ::dup2(err.handle(), 2);
    run.exitCode = command();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    out.seek(0);
    err.seek(0);
    run.out = out.readAll();
    run.err = err.readAll();
    return run;
}

} // namespace pixtally::test
