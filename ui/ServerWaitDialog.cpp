#include "ui/ServerWaitDialog.h"

#include "ui/LangText.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

ServerWaitDialog::ServerWaitDialog(QWidget* parent, const ServerRecord& server, int language)
    : QDialog(parent), m_server(server), m_language(language) {
    setObjectName("ServerWaitDialog");
    setModal(true);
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
    const QString where = QStringLiteral("%1:%2 (%3)")
                              .arg(m_server.host, QString::number(m_server.port),
                                   m_server.protocol == PROTOCOL_XFER ? QStringLiteral("XFER")
                                                                      : QStringLiteral("ISI"));
    serverLabel->setText(
        langText(m_language, "Asking the server %1 ...", "Запрос к серверу %1 ...").arg(where));
    cancelButton->setText(m_cancelled ? langText(m_language, "Cancelling ...", "Отмена ...")
                                      : langText(m_language, "Cancel", "Отмена"));
    showAttempt(m_attempt);
}

void ServerWaitDialog::showAttempt(int attempt) {
    m_attempt = attempt;
    if (attempt <= 0) {
        attemptLabel->setText(langText(m_language, "Connecting ...", "Соединение ..."));
    } else if (m_maxAttempts > 0) {
        attemptLabel->setText(
            langText(m_language, "Connection attempt %1 of %2", "Попытка соединения %1 из %2")
                .arg(attempt)
                .arg(m_maxAttempts));
    } else {
        attemptLabel->setText(
            langText(m_language, "Connection attempt %1", "Попытка соединения %1").arg(attempt));
    }
}

void ServerWaitDialog::cancel() {
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    m_stop.store(1);
    cancelButton->setEnabled(false);
    languageChange();
}

void ServerWaitDialog::reject() {
    // Escape and the close button cancel; the dialog closes once the exchange has ended.
    cancel();
}

CatalogueExchangeResult ServerWaitDialog::run(CNRTSINFO& work, CatalogueOperation operation,
                                              const CatalogueExchangeSettings& settings,
                                              int showDelayMs) {
    m_stop.store(0);
    m_cancelled = false;
    m_maxAttempts = settings.connectAttempts;
    cancelButton->setEnabled(true);
    showAttempt(0);
    languageChange();

    CatalogueExchangeSettings exchange = settings;
    exchange.stop = &m_stop;
    exchange.onAttempt = [this](int attempt) {
        QMetaObject::invokeMethod(
            this, [this, attempt] { showAttempt(attempt); }, Qt::QueuedConnection);
    };
    CatalogueExchangeResult result;
    const ServerRecord server = m_server;
    std::unique_ptr<QThread> worker(QThread::create([&work, &result, server, operation, exchange] {
        result = exchangeCatalogue(work, server, operation, exchange);
    }));
    m_running = true;
    {
        // A quick exchange shows no dialog; the window takes no input meanwhile.
        QEventLoop pause;
        connect(worker.get(), &QThread::finished, &pause, &QEventLoop::quit);
        QTimer::singleShot(showDelayMs, &pause, &QEventLoop::quit);
        worker->start();
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!worker->isFinished()) {
        connect(worker.get(), &QThread::finished, this, &QDialog::accept);
        if (!worker->isFinished())
            exec();
    }
    worker->wait();
    m_running = false;
    return result;
}
