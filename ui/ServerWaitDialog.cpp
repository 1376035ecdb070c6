#include "ui/ServerWaitDialog.h"

#include "catalogue/CNRTSINFO.h"
#include "ui/ExchangeTexts.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

// What the worker thread and the dialog share. The thread keeps it alive for as long as it
// runs, also when the dialog has gone. The worker ends by storing the result under the mutex,
// and the dialog takes work and result under it: that orders the hand-over by itself (Qt's
// ordering of QThread::finished is not visible to ThreadSanitizer).
struct ServerWaitDialog::Exchange {
    CNRTSINFO work;
    CatalogueExchangeResult result;
    std::atomic<int> stop{0};
    std::mutex mutex;
    ServerWaitDialog* dialog = nullptr; // null once the dialog has left the exchange behind
};

ServerWaitDialog::ServerWaitDialog(QWidget* parent, const ServerRecord& server, int cancelGraceMs)
    : QDialog(parent), m_server(server), m_cancelGraceMs(cancelGraceMs) {
    setObjectName("ServerWaitDialog");
    setModal(true);
    connect(this, &ServerWaitDialog::attemptStarted, this, &ServerWaitDialog::showAttempt,
            Qt::QueuedConnection);
    auto* column = new QVBoxLayout(this);
    serverLabel = new QLabel(this);
    serverLabel->setObjectName("serverLabel");
    serverLabel->setTextFormat(Qt::PlainText); // the host is the operator's text
    attemptLabel = new QLabel(this);
    attemptLabel->setObjectName("attemptLabel");
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName("cancelButton");
    column->addWidget(serverLabel);
    column->addWidget(attemptLabel);
    column->addWidget(cancelButton, 0, Qt::AlignHCenter);
    connect(cancelButton, &QPushButton::clicked, this, &ServerWaitDialog::cancel);
    languageChange();
}

ServerWaitDialog::~ServerWaitDialog() = default;

void ServerWaitDialog::languageChange() {
    setWindowTitle(QStringLiteral("Parvane"));
    serverLabel->setText(tr("Asking the server %1 ...").arg(serverAddressText(m_server)));
    cancelButton->setText(m_cancelled ? tr("Cancelling ...") : tr("Cancel"));
    showAttempt(m_attempt);
}

void ServerWaitDialog::showAttempt(int attempt) {
    m_attempt = attempt;
    if (attempt <= 0) {
        attemptLabel->setText(tr("Connecting ..."));
    } else if (m_maxAttempts > 0) {
        attemptLabel->setText(tr("Connection attempt %1 of %2").arg(attempt).arg(m_maxAttempts));
    } else {
        attemptLabel->setText(tr("Connection attempt %1").arg(attempt));
    }
}

void ServerWaitDialog::cancel() {
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    m_exchange->stop.store(1);
    cancelButton->setEnabled(false);
    languageChange();
    // An exchange that does not end in time is left behind (see run).
    QTimer::singleShot(m_cancelGraceMs, this, [this] {
        if (m_running)
            done(QDialog::Rejected);
    });
}

void ServerWaitDialog::reject() {
    // Escape and the close button cancel; the dialog closes once the exchange has ended.
    cancel();
}

CatalogueExchangeResult ServerWaitDialog::run(CNRTSINFO& work, CatalogueOperation operation,
                                              const CatalogueExchangeSettings& settings,
                                              int showDelayMs) {
    m_cancelled = false;
    m_maxAttempts = settings.connectAttempts;
    cancelButton->setEnabled(true);
    showAttempt(0);
    languageChange();

    auto exchange = std::make_shared<Exchange>();
    exchange->work.stations.swap(work.stations);
    exchange->dialog = this;
    m_exchange = exchange;
    CatalogueExchangeSettings own = settings;
    own.stop = &exchange->stop;
    own.onAttempt = [exchange](int attempt) {
        const std::lock_guard<std::mutex> lock(exchange->mutex);
        if (ServerWaitDialog* dialog = exchange->dialog)
            emit dialog->attemptStarted(attempt);
    };
    const ServerRecord server = m_server;
    QThread* worker = QThread::create([exchange, server, operation, own] {
        CatalogueExchangeResult result = exchangeCatalogue(exchange->work, server, operation, own);
        const std::lock_guard<std::mutex> lock(exchange->mutex);
        exchange->result = std::move(result);
    });
    m_running = true;
    {
        // A quick exchange shows no dialog; the window takes no input meanwhile.
        QEventLoop pause;
        connect(worker, &QThread::finished, &pause, &QEventLoop::quit);
        QTimer::singleShot(showDelayMs, &pause, &QEventLoop::quit);
        worker->start();
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!worker->isFinished()) {
        connect(worker, &QThread::finished, this, &QDialog::accept);
        if (!worker->isFinished())
            exec();
    }
    m_running = false;
    const bool ended = worker->isFinished();
    if (!ended) {
        // Left behind: the thread finishes on its own and deletes itself.
        {
            const std::lock_guard<std::mutex> lock(exchange->mutex);
            exchange->dialog = nullptr;
        }
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        if (worker->isFinished())
            worker->deleteLater();
        m_exchange.reset();
        CatalogueExchangeResult cancelled;
        cancelled.reason = QStringLiteral("cancelled");
        return cancelled;
    }
    worker->wait();
    delete worker;
    m_exchange.reset();
    CatalogueExchangeResult result;
    {
        const std::lock_guard<std::mutex> lock(exchange->mutex);
        work.stations.swap(exchange->work.stations);
        result = exchange->result;
    }
    if (m_cancelled)
        result.ok = false; // a cancelled exchange counts as failed, whatever it brought
    return result;
}
