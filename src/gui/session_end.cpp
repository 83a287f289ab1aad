/*
 * Turns ending signals and the desktop session's commit request into one Qt signal. The signal
 * handler only writes the signal number as one byte into one end of a non-blocking socket pair; a
 * QSocketNotifier on the other end wakes the event loop, where readSignal drains the bytes and
 * emits endRequested.
 */
#include "gui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pixtally {

namespace {

// Shared by the handler and readSignal; if socketpair fails, no handler is installed and the
// signals keep their default action.
int signalSockets[2] = {-1, -1};

void OnEndSignal(int signalNumber)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // Nothing to do when the pipe is full: a request is already waiting.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

SessionEnd::SessionEnd(QGuiApplication &app) : QObject(&app)
{
    connect(&app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { Q_EMIT endRequested(); });

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::readSignal);

    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signalNumber, &action, nullptr);
}

SessionEnd::~SessionEnd()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signalNumber, &action, nullptr);
}

void SessionEnd::readSignal()
{
    char bytes[16];
    // The socket is non-blocking, so the loop stops once it is empty; several signals waiting
    // together give a single endRequested.
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT endRequested();
}

} // namespace pixtally
