/*
 * Carries a question from a worker thread to the GUI thread and brings the answer back. ask() puts
 * a shared PendingAnswer in m_pending, emits questionPending and sleeps; the queued signal then
 * runs answerPending(), which takes the question, shows the box and wakes the sleeper.
 * m_pendingMutex guards only the hand-over slot, while the question's own mutex guards its given,
 * abandoned and answer fields.
 */
#include "ui/ResultsTransferQuestion.h"

#include "ui/UserPrompts.h"

#include <QThread>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// One question between the job's thread, which waits, and the GUI thread, which answers. Shared,
// so that an answer that comes after the job gave up has somewhere to go.
struct ResultsTransferQuestion::PendingAnswer {
    QString text;
    std::mutex mutex;
    std::condition_variable answered;
    bool given = false;
    // Set when the asking thread leaves because of the stop flag: a box not yet shown is then
    // skipped, and the answer of one already open is stored but not read.
    bool abandoned = false;
    TransferQuestion::Answer answer = TransferQuestion::Ignore;
};

ResultsTransferQuestion::ResultsTransferQuestion(QWidget* parent,
                                                 const std::atomic<int>* stopRequested,
                                                 UserPrompts& prompts)
    : m_parent(parent), m_stop(stopRequested), m_prompts(prompts) {
    // Queued to this object: when it is destroyed first, the question is dropped.
    connect(this, &ResultsTransferQuestion::questionPending, this,
            &ResultsTransferQuestion::answerPending, Qt::QueuedConnection);
}

TransferQuestion::Answer ResultsTransferQuestion::ask(const QString& text, int) {
    if (m_stop->load() != 0)
        return Ignore;
    // On the GUI thread a wait would block the very event loop that has to deliver
    // questionPending, so the box is shown directly.
    if (QThread::currentThread() == thread())
        return askOnGuiThread(text);
    auto pending = std::make_shared<PendingAnswer>();
    pending->text = text;
    {
        const std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending = pending;
    }
    emit questionPending();
    std::unique_lock<std::mutex> lock(pending->mutex);
    // wait_for returns the predicate's value, so an answer already given wins over a stop raised
    // in the same interval.
    while (!pending->answered.wait_for(lock, std::chrono::milliseconds(kStopPollMs),
                                       [&] { return pending->given; })) {
        if (m_stop->load() != 0) {
            pending->abandoned = true;
            return Ignore;
        }
    }
    return pending->answer;
}

void ResultsTransferQuestion::answerPending() {
    std::shared_ptr<PendingAnswer> pending;
    {
        const std::lock_guard<std::mutex> lock(m_pendingMutex);
        // The swap empties the slot, so the question is taken only once.
        pending.swap(m_pending);
    }
    if (!pending)
        return;
    {
        const std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->abandoned)
            return;
    }
    // No lock is held while the box is open, since the asking thread needs this mutex to wake up
    // and look at the stop flag.
    const Answer answer = askOnGuiThread(pending->text);
    const std::lock_guard<std::mutex> lock(pending->mutex);
    pending->answer = answer;
    pending->given = true;
    pending->answered.notify_all();
}

TransferQuestion::Answer ResultsTransferQuestion::askOnGuiThread(const QString& text) {
    switch (m_prompts.retryAbortIgnore(m_parent, QStringLiteral("Parvane"), text)) {
    case QMessageBox::Retry:
        return Retry;
    case QMessageBox::Abort:
        return Abort;
    default:
        return Ignore;
    }
}
