#ifndef PARVANE_UI_PARVANERESULTS_H
#define PARVANE_UI_PARVANERESULTS_H

#include "config/AppConfig.h"
#include "jobs/RetrievalSettings.h"
#include "ui/WindowSeams.h"

#include <QColor>
#include <QDialog>

#include <atomic>
#include <memory>
#include <vector>

class CNRTSINFO;
class CWfdisc;
struct DataGap;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class RetrievalJob;
class ResultsTransferQuestion;

// The modal dialog of one retrieval: it starts the job of the server's protocol on a copy of the
// catalogue and the process-wide window, output and byte order (captured when it is made), shows
// the job's messages and progress, the state of a link lost and reconnected during the transfer,
// and the full path of the wfdisc table, can stop the transfer,
// lists what was written per channel once the job has finished (wide enough for every column),
// and starts the waveform viewer on the new wfdisc table. It cannot be closed while the job
// runs.
class ParvaneResults : public QDialog {
    Q_OBJECT

public:
    // A null name gives the object name "ParvaneResults". Starts the job at once, with the
    // retrieval settings of `seams`; its prompts show the questions and start the viewer.
    ParvaneResults(const ServerRecord& server, const CNRTSINFO& catalogue, const WindowSeams& seams,
                   QWidget* parent, const char* name = nullptr, bool modal = true,
                   Qt::WindowFlags fl = {});
    // Stops the job and waits for it, destroys it, then the writers it handed over.
    ~ParvaneResults() override;

    // The viewer program: the configuration's viewer key when set, else "vantler" in
    // programFolder (empty: the folder of the running program), else "vantler" on the search
    // path.
    static QString viewerProgram(const QString& programFolder);

    bool finished() const { return m_finished; }

    // Stops the job as the Stop button does and closes the dialog as soon as the job has
    // finished (at once when it has): how the program ends while a retrieval runs.
    void stopAndClose();

    QTableWidget* IDC_CHAN;
    QProgressBar* progressBar1;
    QLabel* outputLog;
    QPushButton* PushButtonSTOP;
    QPushButton* PushButtonOK;
    QPushButton* PushButtonCANCEL;
    QVBoxLayout* Layout1;
    QHBoxLayout* gridLayout1;

public slots:
    virtual void languageChange();
    void PushButtonSTOP_clicked();
    void PushButtonOK_clicked();
    void PushButtonCANCEL_clicked();
    void theventhnd(QString sInfo, int percent, int type_);
    void thfinished();
    // Shows the state of a link the job repairs (hidden until the first one).
    void showLinkState(const QString& text, bool linkUp);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void startJob(const CNRTSINFO& catalogue);
    void fillTable();
    // The rows of a miniSEED retrieval: one per file written.
    void fillMiniSeedTable();
    // Fills a row from the texts of its columns up to the samples and the channel's gaps.
    void setRow(int row, const QStringList& texts, const std::vector<DataGap>& gaps);
    // What "View Data" opens: the wfdisc table, or the miniSEED files written.
    QStringList viewerArguments() const;
    void fitColumns();
    void setLogColour(const QColor& colour);
    // Texts as wide as a finished run's cells usually are, for the first size of the dialog.
    QStringList typicalRow() const;
    // The dialog width that shows every column of the table whole (at most the screen's).
    int widthForColumns() const;
    // Where a failed connection was tried, over which protocol, why it failed and how often.
    QString connectFailureText() const;
    // The prompts of the seams.
    UserPrompts& userPrompts() const { return m_seams.userPrompts(); }

    ServerRecord m_server;
    const bool m_miniSeed; // the output is miniSEED files, not a wfdisc table
    WindowSeams m_seams;
    QColor m_normalColour;
    QColor m_errorColour = Qt::red;
    QString m_viewerFailedText;
    QLabel* m_linkState = nullptr; // a link lost and reconnected during the transfer
    bool m_linkUp = true;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_path = nullptr; // the full path of the wfdisc table
    std::atomic<int> stopRequested{0};
    bool m_finished = false;
    bool m_closeWhenFinished = false;
    std::unique_ptr<ResultsTransferQuestion> m_question;
    std::unique_ptr<RetrievalJob> m_job;
    // What the job wrote, one writer per selected channel: handed over once it has finished.
    std::vector<std::unique_ptr<CWfdisc>> m_writers;
};

#endif
