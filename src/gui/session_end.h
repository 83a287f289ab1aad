#pragma once

#include <QObject>

class QGuiApplication;
class QSocketNotifier;

namespace pixtally {

// Tells when the program is asked to end from outside: SIGTERM (shutdown),
// SIGHUP (the terminal or session went away), SIGINT (Ctrl+C) and the
// desktop session ending. The window then ends as closing it does, asking
// nothing. The signals reach Qt's event loop through a socket pair, the one
// thing a signal handler may safely write to.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(QGuiApplication &app);
    ~SessionEnd() override;

Q_SIGNALS:
    // Once per request; the receiver ends the program.
    void endRequested();

private:
    void readSignal();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace pixtally
