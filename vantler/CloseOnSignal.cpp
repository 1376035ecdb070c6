/*
 * Turns SIGTERM and SIGINT into a call on the event loop: the blocked signal stays pending, which
 * makes the signal descriptor readable, and the notifier then runs onSignal().
 */
#include "vantler/CloseOnSignal.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t closeSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void CloseOnSignal::blockCloseSignals() {
    const sigset_t set = closeSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CloseOnSignal::CloseOnSignal(QWidget* window) : m_window(window) {
    const sigset_t set = closeSignals();
    // Non-blocking, so the read loop in onSignal() ends once no signal is pending.
    m_fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignal::onSignal);
}

CloseOnSignal::~CloseOnSignal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CloseOnSignal::onSignal() {
    signalfd_siginfo info{};
    // Takes all pending signals first: one left over would act as soon as the mask is lifted
    // below, ending the program before the window closes.
    while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info)) {
    }
    m_notifier->setEnabled(false);
    // From now on a signal takes its default action in this thread: the program ends at once.
    const sigset_t set = closeSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    if (m_window)
        m_window->close();
}
