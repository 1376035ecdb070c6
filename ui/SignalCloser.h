#ifndef PARVANE_UI_SIGNALCLOSER_H
#define PARVANE_UI_SIGNALCLOSER_H

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// Closes a window, as its close button does, when the process receives SIGTERM or SIGINT, so
// that a session logout or Ctrl-C in a terminal runs the window's normal shutdown. The signal
// handler only writes a byte to a socket pair; the window is closed from the event loop. One
// instance at a time.
class SignalCloser : public QObject {
    Q_OBJECT

public:
    explicit SignalCloser(QWidget* window);
    // Restores the default handling of both signals.
    ~SignalCloser() override;

    // False when the socket pair or the handlers could not be set up.
    bool active() const { return m_notifier != nullptr; }

private:
    void onSignal();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
};

#endif
