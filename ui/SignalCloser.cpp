/*
 * Turns SIGTERM and SIGINT into an orderly close run by the event loop. The handler writes a byte
 * to signalPipe, the notifier wakes onSignal(), and closeStep() repeats by timer until no modal
 * dialog is left and the window is hidden. The pipe and the signal count are globals because a
 * signal handler receives no object to work on.
 */
#include "ui/SignalCloser.h"

#include "ui/ParvaneResults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How soon the next modal dialog is looked for after one was closed.
constexpr int kStepMs = 50;

// The handler writes to [0] and the notifier reads from [1]; both are -1 when no pair is open.
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t signalsSeen = 0;

extern "C" void onCloseSignal(int signal) {
    // The first signal finds 0 and writes the byte; the second finds 1 and takes this branch.
    if (signalsSeen++ > 0) {
        // The operator insists: end now. The settings file is whole at every moment.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so the default action strikes when the
        // handler returns.
        std::raise(signal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void setHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Closes a modal dialog as a "no".
void dismiss(QWidget* modal) {
    if (auto* results = qobject_cast<ParvaneResults*>(modal)) {
        results->stopAndClose();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Clicking the button makes the box return it as the answer, which a bare reject() would
        // not do.
        if (QAbstractButton* escape = box->escapeButton()) {
            escape->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
        return;
    }
    modal->close();
}

} // namespace

SignalCloser::SignalCloser(QWidget* window) : m_window(window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    signalsSeen = 0;
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::onSignal);
    setHandlers(onCloseSignal);
}

SignalCloser::~SignalCloser() {
    if (!m_notifier)
        return;
    // The handlers go before the descriptors are closed; otherwise a late signal could write to a
    // closed or reused descriptor.
    setHandlers(SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SignalCloser::setWindow(QWidget* window) {
    m_window = window;
    // A signal came before this window was given, and the chain of steps may have ended for want
    // of one, so it is started again.
    if (m_closing)
        QTimer::singleShot(0, this, &SignalCloser::closeStep);
}

void SignalCloser::onSignal() {
    char byte = 0;
    // The byte has to be taken out, or the notifier would keep firing.
    [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
    if (m_closing)
        return;
    m_closing = true;
    closeStep();
}

void SignalCloser::closeStep() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        dismiss(modal);
        // The dialog's own event loop must return first, and another modal dialog may lie beneath
        // it.
        QTimer::singleShot(kStepMs, this, &SignalCloser::closeStep);
        return;
    }
    if (!m_window || !m_window->isVisible())
        return;
    // Looked at again while the window closes: a box its saving shows is closed too.
    QTimer::singleShot(kStepMs, this, &SignalCloser::closeStep);
    m_window->close();
}
