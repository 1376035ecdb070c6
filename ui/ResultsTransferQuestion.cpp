#include "ui/ResultsTransferQuestion.h"

#include "ui/UserPrompts.h"

#include <QThread>
#include <QWidget>

ResultsTransferQuestion::ResultsTransferQuestion(QWidget* parent) : m_parent(parent) {}

TransferQuestion::Answer ResultsTransferQuestion::ask(const QString& text, int) {
    if (QThread::currentThread() == thread())
        return askOnGuiThread(text);
    Answer answer = Ignore;
    QMetaObject::invokeMethod(
        this, [this, &answer, text] { answer = askOnGuiThread(text); },
        Qt::BlockingQueuedConnection);
    return answer;
}

TransferQuestion::Answer ResultsTransferQuestion::askOnGuiThread(const QString& text) {
    switch (userPrompts().retryAbortIgnore(m_parent, QStringLiteral("Parvane"), text)) {
    case QMessageBox::Retry:
        return Retry;
    case QMessageBox::Abort:
        return Abort;
    default:
        return Ignore;
    }
}
