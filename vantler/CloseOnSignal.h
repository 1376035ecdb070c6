#ifndef PARVANE_VANTLER_CLOSEONSIGNAL_H
#define PARVANE_VANTLER_CLOSEONSIGNAL_H

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// Closes a window as its close button does when the process receives SIGTERM or SIGINT (a
// session logout, Ctrl-C in a terminal), so that the program ends the normal way: its threads
// stopped and joined, its connections closed. The signals are taken from a signal descriptor on
// the event loop: blockCloseSignals() must run before any thread starts, so that every thread
// keeps them blocked. A second signal ends the program at once by the signal's default action.
class CloseOnSignal : public QObject {
    Q_OBJECT

public:
    // Blocks SIGTERM and SIGINT in the calling thread and the threads it starts after.
    static void blockCloseSignals();

    explicit CloseOnSignal(QWidget* window);
    ~CloseOnSignal() override;

private:
    void onSignal();

    QPointer<QWidget> m_window;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

#endif
