#ifndef PARVANE_JOBS_RETRIEVALJOB_H
#define PARVANE_JOBS_RETRIEVALJOB_H

#include "catalogue/CNRTSINFO.h"
#include "jobs/JobTexts.h"
#include "jobs/RetrievalSettings.h"

#include <QString>
#include <QThread>

#include <atomic>

class SampleRunReader;
class TransferQuestion;

// What the two retrieval jobs share: the catalogue copy and the stop flag they work with, the
// message texts, the signal and its shorthands, the connection settings, and the conversion of
// the temporary file into wfdisc rows and data files.
//
// A job reads the process-wide values timeBeg, timeEnd, outputFile, wfdDir, outputByteOrder and
// currentServer (app/AppConfig.h) and fills wfdiscWriters (jobs/WfdiscWriters.h), which must be
// empty when it starts. Its thread's finished() tells the owner that it has ended; only then may
// the owner read wfdiscWriters and ending().
class RetrievalJob : public QThread {
    Q_OBJECT

public:
    // How the last run ended.
    enum class Ending {
        None,          // not run yet
        Done,          // rows were written ("Done")
        NoData,        // nothing converted ("No data available")
        Failed,        // an error message ended it, or came before the end
        ConnectFailed, // the server could not be reached or refused the request
        Aborted,       // the operator chose Abort; nothing was written
    };

    // catalogue is copied with its selection; stopRequested (0 = go on) is owned by the caller
    // and outlives the job; the texts follow the interface language lang.
    RetrievalJob(const CNRTSINFO& catalogue, std::atomic<int>* stopRequested, QObject* parent);

    // Settings for the next run (the protocols' defaults until set).
    void setSettings(const RetrievalSettings& settings) { m_settings = settings; }
    // The question asked after a broken ISI transfer; null (the default) answers Ignore. The
    // object must outlive the run.
    void setQuestion(TransferQuestion* question) { m_question = question; }

    Ending ending() const { return m_ending; }

signals:
    // type_ 1: progress or success with percent; type_ 2: an error (percent 0).
    void Thread_signal(QString sInfo, int percent, int type_);

protected:
    bool stopped() const { return m_stop->load() != 0; }
    // Progress for a packet: "<sta>:<chan> <time of its last sample>" and the part of the window
    // covered, in percent.
    void sendProgress(const char* sta, const char* chan, double lastSampleTime);
    void sendDone();
    // Sends an error message; ending is Failed unless given otherwise.
    void sendError(const QString& text, Ending ending = Ending::Failed);
    void setEnding(Ending ending) { m_ending = ending; }

    // Converts the runs of a temporary file into rows and data files (deleting outputFile
    // first) and ends with "Done" or "No data available", or with the error that stopped it.
    // ignoreCase: station and channel names are matched to the writers ignoring letter case.
    void convert(SampleRunReader& reader, bool ignoreCase);

    // The byte order of the data files, from outputByteOrder.
    static uint32_t outputOrder();
    // The folder of the temporary and data files (wfdDir, "." when empty).
    static QString dataFolder();

    CNRTSINFO m_catalogue;
    std::atomic<int>* m_stop;
    JobTexts m_texts;
    RetrievalSettings m_settings;
    TransferQuestion* m_question = nullptr;

private:
    Ending m_ending = Ending::None;
};

// Percent of the window [beg, end] covered up to t, truncated toward zero (kept within
// -1..101 so that far-off times stay representable; the dialog ignores values outside 0..100).
int windowPercent(double t, double beg, double end);

#endif
