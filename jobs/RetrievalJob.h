#ifndef PARVANE_JOBS_RETRIEVALJOB_H
#define PARVANE_JOBS_RETRIEVALJOB_H

#include "catalogue/CNRTSINFO.h"
#include "connect/ConnectProblem.h"
#include "jobs/JobTexts.h"
#include "jobs/PacketProgress.h"
#include "jobs/RetrievalRequest.h"
#include "jobs/RetrievalSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

class CNRTSCHANINFO;
class CNRTSSTAINFO;
class CWfdisc;
class MiniSeedFileOutput;
class OutputFolder;
class RunConsumer;
class SampleRun;
class SampleRunReader;
class TempPacketFile;
class TransferQuestion;

// What the two retrieval jobs share: the catalogue copy and the stop flag they work with, the
// message texts, the signal and its shorthands, the connection settings, and the conversion of
// the temporary file into wfdisc rows and data files.
//
// A job reads only what it was given when it was made: the catalogue copy and the request
// (server, window, output file and folder, byte order, language). It owns the wfdisc writers it
// fills. Its thread's finished() tells the owner that it has ended; only then may the owner read
// ending() and take the writers (takeWriters).
class RetrievalJob : public QThread {
    Q_OBJECT

public:
    // How the last run ended.
    enum class Ending {
        None,          // not run yet
        Done,          // rows were written ("Done", or "Done with warnings" when packets were
                       // skipped for a bad time)
        NoData,        // nothing converted ("No data available")
        Failed,        // an error message ended it, or came before the end
        ConnectFailed, // the server could not be reached or refused the request
        Aborted,       // the operator chose Abort; nothing was written
    };

    // Why the connection failed, when the ending is ConnectFailed.
    using ConnectProblem = ::ConnectProblem;

    // catalogue is copied with its selection; stopRequested (0 = go on) is owned by the caller
    // and outlives the job; the texts are those of the language installed when the job is made.
    RetrievalJob(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                 std::atomic<int>* stopRequested, QObject* parent);
    // Destroys the writers not taken. The owner waits for the thread before destroying a job.
    ~RetrievalJob() override;

    // QThread::wait, after which what the run wrote is ordered before the caller's reads by the
    // job itself: Qt's own ordering inside QThread is not visible to ThreadSanitizer, as the
    // Qt libraries are not instrumented. Owners read a job's results after this wait.
    bool wait(unsigned long timeMs = ULONG_MAX);

    // Settings for the next run (the protocols' defaults until set).
    void setSettings(const RetrievalSettings& settings) { m_settings = settings; }
    // The question asked after a broken ISI transfer; null (the default) answers Ignore. The
    // object must outlive the run.
    void setQuestion(TransferQuestion* question) { m_question = question; }
    // Where the samples go instead of the output the request names (the sync's archive
    // writer); null, the default, writes the request's output. The output folder is not locked
    // for a consumer: its owner holds the lock of what it writes into (SdsArchiveLock). The
    // object must outlive the run.
    void setRunConsumer(RunConsumer* consumer) { m_consumer = consumer; }

    Ending ending() const { return m_ending; }
    ConnectProblem connectProblem() const { return m_connectProblem; }
    // True when the transfer ended before the whole request had arrived (a stop, a broken link
    // answered with Ignore, a link that could not be repaired after data came); what had
    // arrived was converted all the same. Gaps the server's own data has do not count.
    bool incomplete() const { return m_incomplete; }
    // True when the job ended because a local file could not be written (the folder, the
    // temporary file, a data file or the table: its message names the path and the system's
    // reason) or was written by another run meanwhile (RetrievalRequest::replaceOutput: its
    // message names it); no table was put in place (an old one was kept as it was).
    bool localFailure() const { return m_localFailure; }
    // The reason behind the last error message, for front ends that show it: the temporary
    // file's path and the system's reason it could not be made, or the client's text for a
    // failed connection. Empty otherwise.
    const QString& errorDetail() const { return m_errorDetail; }
    // The connection attempts made before the transfer began (0 when the protocol client
    // counted them itself, without a bound).
    int connectAttempts() const { return m_connectAttempts; }
    // The server's last refusal of the request ("The server refused the request: alert 8
    // (client request refused)"), empty when it refused none.
    const QString& refusal() const { return m_refusal; }
    // The packets skipped because their times are no valid data times (by the protocol client
    // or by the conversion); the samples they held are gaps.
    int skippedPackets() const { return m_skippedPackets; }
    const RetrievalRequest& request() const { return m_request; }
    // Hands the writers of the last run (one per selected channel, in catalogue order) to the
    // caller, who then owns them. Only after the thread has finished.
    QList<CWfdisc*> takeWriters();
    // The miniSEED files of the last run when the request's outputFormat is 1 and no run
    // consumer was set (null otherwise, or when nothing was converted), and the streams
    // refused for miniSEED, one text naming each. Only after the thread has finished.
    const MiniSeedFileOutput* miniSeedFiles() const { return m_miniSeed.get(); }
    const QStringList& miniSeedRefusals() const { return m_miniSeedRefusals; }

signals:
    // type_ 1: progress or success with percent; type_ 2: an error (percent 0).
    void Thread_signal(QString sInfo, int percent, int type_);
    // Beside the progress message of each packet: its stream ("STA.CHN.LOC", streamName), the
    // time of its last sample, its samples and the percent of the window covered.
    void packetArrived(QString stream, double lastSampleTime, int samples, int percent);
    // The server has accepted the request: the connection phase is over.
    void requestAccepted();
    // Something the operator should read that is neither progress nor an error (a wait for the
    // output folder, leftovers removed, an old table kept); also sent as a type_ 1 message
    // with percent -1.
    void notice(QString text);
    // The state of a link the protocol client repairs during the transfer: lost and being
    // reconnected (linkUp false: where, which attempt comes next and when), or up again (where
    // the transfer resumes).
    void linkStateChanged(QString text, bool linkUp);

protected:
    bool stopped() const { return m_stop->load() != 0; }
    // Progress for a packet of the stream with the codes sta, chan and loc (as the server sent
    // them): "<sta>:<chan> <time of its last sample>" and the part of the window covered, in
    // percent, held back while the percent stays the same and PacketProgress's interval has not
    // passed (every later message sends the one held back first); then, for every packet,
    // packetArrived for the stream (streamName of sta, the first three characters of chan, and
    // loc) with samples.
    void sendProgress(const char* sta, const char* chan, const char* loc, double lastSampleTime,
                      int samples);
    // Sends the progress message held back last, if any, so that the progress of the last
    // packet of a transfer is shown.
    void flushProgress();
    // The time of a progress message, as the request asks.
    QString progressTime(double t) const;
    // "Done" (with the packets skipped for a bad time, if any), or after a stop how far the
    // window was written: "Stopped at <latest sample>: N % of the window written" with N as
    // the percent.
    void sendDone();
    // Sends an error message; ending is Failed unless given otherwise.
    void sendError(const QString& text, Ending ending = Ending::Failed);
    // Sends an error message that does not end the job (ending unchanged).
    void sendWarning(const QString& text) { sendMessage(text, 0, 2); }
    void sendNotice(const QString& text);
    // Ends with the failure to write a local file: text followed by ": " and detail.
    void sendLocalError(const QString& text, const QString& detail);
    // The checks of the output that need no server (the table is not a folder); false after
    // the error was sent.
    bool checkOutput();
    // Notes the server's refusal of the request with the alert code (refusal()) and returns its
    // text.
    const QString& noteRefusal(uint32_t code);
    void setEnding(Ending ending) { m_ending = ending; }
    void setConnectProblem(ConnectProblem problem) { m_connectProblem = problem; }
    void setIncomplete() { m_incomplete = true; }
    // Counts packets the protocol client skipped for their times (see skippedPackets).
    void addSkippedPackets(int count) { m_skippedPackets += count; }
    void setLocalFailure() { m_localFailure = true; }
    // Makes the temporary file in the data folder; false after "Temporary file creation error"
    // was sent (errorDetail: the path and the reason).
    bool createTemp(TempPacketFile& temp);
    // Converts what the temporary file holds (reader made by makeReader on its rewound file),
    // or ends with the write failure that left it unreadable.
    void
    convertTemp(TempPacketFile& temp,
                const std::function<std::unique_ptr<SampleRunReader>(FILE*, QString)>& makeReader,
                bool ignoreCase);
    void setErrorDetail(const QString& detail) { m_errorDetail = detail; }
    void setConnectAttempts(int attempts) { m_connectAttempts = attempts; }

    // Creates the writer of each selected channel of the catalogue copy (after dropping those of
    // an earlier run) and calls visit with each channel and its writer.
    void createWriters(
        const std::function<void(const CNRTSSTAINFO&, const CNRTSCHANINFO&, CWfdisc&)>& visit);

    // Converts the runs of a temporary file into rows and data files, or into miniSEED files,
    // with the output folder locked (TableReplacement: the table is put in place only when
    // everything was written) and ends with "Done" or "No data available", or with the error
    // that stopped it.
    // ignoreCase: station and channel names are matched to the writers ignoring letter case.
    void convert(SampleRunReader& reader, bool ignoreCase);

    // The byte order of the data files, from the request.
    uint32_t outputOrder() const;
    // The folder of the temporary and data files (the request's wfdDir, "." when empty).
    QString dataFolder() const;

    CNRTSINFO m_catalogue;
    const RetrievalRequest m_request;
    std::atomic<int>* m_stop;
    JobTexts m_texts;
    RetrievalSettings m_settings;
    TransferQuestion* m_question = nullptr;

private:
    void deleteWriters();
    // convert() with the runs going to consumer.
    void consumeRuns(SampleRunReader& reader, RunConsumer& consumer);
    // convert() into one miniSEED file per selected stream in the data folder; a stream whose
    // codes a record cannot carry is refused with a warning naming it.
    void writeMiniSeed(SampleRunReader& reader);
    // Sends a message after the progress held back.
    void sendMessage(const QString& text, int percent, int type);
    void sendProgressText(const QString& label, double lastSampleTime, int percent);
    // The message for a run whose times cannot be stored: its stream and first sample time.
    QString badTimeText(const SampleRun& run) const;
    // With the request's replaceOutput false: when one of paths is there (with the folder
    // locked), ends the job with the failure naming it and returns true.
    bool outputWrittenMeanwhile(const QStringList& paths);
    // Converts with the folder locked; see convert.
    void convertLocked(SampleRunReader& reader, bool ignoreCase, const OutputFolder& folder);
    // "<path>: <reason>" of the first writer whose data or row could not be written.
    QString writeFailure() const;

    std::atomic<bool> m_ran{false}; // stored with release by the job's thread after each run
    Ending m_ending = Ending::None;
    ConnectProblem m_connectProblem = ConnectProblem::None;
    bool m_incomplete = false;
    bool m_localFailure = false;
    QString m_errorDetail;
    int m_connectAttempts = 0;
    QString m_refusal;
    int m_skippedPackets = 0;
    QList<CWfdisc*> m_writers; // owned
    RunConsumer* m_consumer = nullptr;
    std::unique_ptr<MiniSeedFileOutput> m_miniSeed;
    QStringList m_miniSeedRefusals;
    PacketProgress m_progress;
    double m_latestSample = 0; // the latest last-sample time of the packets received
};

// Percent of the window [beg, end] covered up to t, truncated toward zero (kept within
// -1..101 so that far-off times stay representable; the dialog ignores values outside 0..100).
int windowPercent(double t, double beg, double end);

#endif
