#ifndef PARVANE_UI_SIGNALCLOSER_H
#define PARVANE_UI_SIGNALCLOSER_H

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// Ends the program the normal way when the process receives SIGTERM or SIGINT, so that a
// session logout or Ctrl-C in a terminal saves what can be saved: every modal dialog open at the
// time is closed as a "no" (a question box by its escape button, a retrieval by its Stop, any
// other dialog rejected), then the window is closed as its close button does. The signal
// handler only writes a byte to a socket pair; the closing runs from the event loop, whichever
// one is running. A second signal before the program has ended ends it at once by the signal's
// default action. One instance at a time.
class SignalCloser : public QObject {
    Q_OBJECT

public:
    // `window` may be null at first and be given later (setWindow): a signal that arrives
    // before closes the window once it is given.
    explicit SignalCloser(QWidget* window = nullptr);
    // Restores the default handling of both signals.
    ~SignalCloser() override;

    void setWindow(QWidget* window);

    // False when the socket pair or the handlers could not be set up.
    bool active() const { return m_notifier != nullptr; }

private:
    void onSignal();
    // Closes the topmost modal dialog and looks again a moment later; with none left, closes
    // the window.
    void closeStep();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    bool m_closing = false;
};

#endif
