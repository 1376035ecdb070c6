#ifndef PARVANE_UI_RESULTSTRANSFERQUESTION_H
#define PARVANE_UI_RESULTSTRANSFERQUESTION_H

#include "jobs/TransferQuestion.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>

class QWidget;
class UserPrompts;

// The question of the ISI job after a broken transfer, put to the operator as a modal Retry /
// Abort / Ignore box shown by the GUI thread while the job's thread waits for the answer. The
// wait gives up with Ignore (convert what arrived, as a stop does) once the job's stop flag is
// raised, so that a dialog that raises it and then waits for the job never waits for a question
// its own thread would have to show; the box is then not shown at all.
class ResultsTransferQuestion : public QObject, public TransferQuestion {
    Q_OBJECT

public:
    // stopRequested is the job's stop flag; it and prompts, which shows the box, outlive this
    // object.
    ResultsTransferQuestion(QWidget* parent, const std::atomic<int>* stopRequested,
                            UserPrompts& prompts);

    // On the job's thread.
    Answer ask(const QString& text, int failures) override;

    // How often a waiting question looks at the stop flag.
    static constexpr int kStopPollMs = 20;

signals:
    // A question waits in m_pending for the GUI thread (emitted by the job's thread).
    void questionPending();

private:
    struct PendingAnswer;

    // On the GUI thread: shows the question waiting, if the job still waits for it.
    void answerPending();
    Answer askOnGuiThread(const QString& text);

    // The question handed from the job's thread to the GUI thread.
    std::mutex m_pendingMutex;
    std::shared_ptr<PendingAnswer> m_pending;

    QPointer<QWidget> m_parent;
    const std::atomic<int>* m_stop;
    UserPrompts& m_prompts;
};

#endif
