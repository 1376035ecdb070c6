#ifndef PARVANE_UI_SERVERWAITDIALOG_H
#define PARVANE_UI_SERVERWAITDIALOG_H

#include "catalogue/CatalogueExchange.h"
#include "config/AppConfig.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

// Runs one catalogue exchange with a server on a worker thread while the window waits: for a
// short moment the window only stops taking input, then this small modal dialog appears. It
// names the server (host:port and protocol), shows the connection attempt under way, and its
// Cancel button (or Escape, or the close button) raises the exchange's stop flag; it closes by
// itself when the exchange has ended. A client stuck where it cannot see the stop flag (a
// connect to a host that never answers) is left to finish on its own a second after Cancel: the
// window goes on and whatever that exchange brings is dropped.
class ServerWaitDialog : public QDialog {
    Q_OBJECT

public:
    // Texts in the language installed (the window's). A cancelled exchange that has not ended
    // within cancelGraceMs is left behind.
    ServerWaitDialog(QWidget* parent, const ServerRecord& server, int cancelGraceMs);
    ~ServerWaitDialog() override;

    // Runs the operation against the server on a worker thread that works on its own copy of
    // `work`, and returns its result; `work` takes the copy's content back when the exchange
    // ended by itself (not when it was cancelled). settings.stop and onAttempt are set here;
    // the dialog is shown when the exchange lasts longer than showDelayMs.
    CatalogueExchangeResult run(CNRTSINFO& work, CatalogueOperation operation,
                                const CatalogueExchangeSettings& settings, int showDelayMs);

    // True when the operator cancelled the last run.
    bool cancelled() const { return m_cancelled; }

    QLabel* serverLabel;
    QLabel* attemptLabel;
    QPushButton* cancelButton;

signals:
    // Emitted by the exchange's thread as it starts an attempt; shown by the GUI thread.
    void attemptStarted(int attempt);

public slots:
    void languageChange();
    // Ends the exchange as soon as the protocol clients notice (within a second).
    void cancel();

protected:
    void reject() override;

private:
    void showAttempt(int attempt);

    ServerRecord m_server;
    int m_cancelGraceMs;
    int m_attempt = 0;
    int m_maxAttempts = 0;
    bool m_running = false;
    bool m_cancelled = false;
    struct Exchange;
    std::shared_ptr<Exchange> m_exchange; // shared with the worker thread
};

#endif
