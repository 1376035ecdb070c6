#ifndef PARVANE_UI_RESULTSTRANSFERQUESTION_H
#define PARVANE_UI_RESULTSTRANSFERQUESTION_H

#include "jobs/TransferQuestion.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The question of the ISI job after a broken transfer, put to the operator as a modal Retry /
// Abort / Ignore box shown by the GUI thread while the job's thread waits for the answer (a
// blocking queued call). The box's parent must not wait for the job meanwhile.
class ResultsTransferQuestion : public QObject, public TransferQuestion {
    Q_OBJECT

public:
    explicit ResultsTransferQuestion(QWidget* parent);

    // On the job's thread.
    Answer ask(const QString& text, int failures) override;

private:
    Answer askOnGuiThread(const QString& text);

    QPointer<QWidget> m_parent;
};

#endif
