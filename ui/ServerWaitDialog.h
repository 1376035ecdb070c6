#ifndef PARVANE_UI_SERVERWAITDIALOG_H
#define PARVANE_UI_SERVERWAITDIALOG_H

#include "catalogue/CatalogueExchange.h"
#include "config/AppConfig.h"

#include <QDialog>

#include <atomic>

class QLabel;
class QPushButton;

// Runs one catalogue exchange with a server on a worker thread while the window waits: for a
// short moment the window only stops taking input, then this small modal dialog appears. It
// names the server (host:port and protocol), shows the connection attempt under way, and its
// Cancel button (or Escape, or the close button) raises the exchange's stop flag; it closes by
// itself when the exchange has ended, never before.
class ServerWaitDialog : public QDialog {
    Q_OBJECT

public:
    // Texts in `language` (0 English, any other value Russian).
    ServerWaitDialog(QWidget* parent, const ServerRecord& server, int language);
    ~ServerWaitDialog() override;

    // Runs the operation on `work` against the server on a worker thread and returns its
    // result. Nothing else may touch `work` until it returns. settings.stop and onAttempt are
    // set here; the dialog is shown when the exchange lasts longer than showDelayMs.
    CatalogueExchangeResult run(CNRTSINFO& work, CatalogueOperation operation,
                                const CatalogueExchangeSettings& settings, int showDelayMs);

    // True when the operator cancelled the last run.
    bool cancelled() const { return m_cancelled; }

    QLabel* serverLabel;
    QLabel* attemptLabel;
    QPushButton* cancelButton;

public slots:
    void languageChange();
    // Ends the exchange as soon as the protocol clients notice (within a second).
    void cancel();

protected:
    void reject() override;

private:
    void showAttempt(int attempt);

    ServerRecord m_server;
    int m_language;
    int m_attempt = 0;
    int m_maxAttempts = 0;
    bool m_running = false;
    bool m_cancelled = false;
    std::atomic<int> m_stop{0};
};

#endif
