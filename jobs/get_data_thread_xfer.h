#ifndef PARVANE_JOBS_GET_DATA_THREAD_XFER_H
#define PARVANE_JOBS_GET_DATA_THREAD_XFER_H

#include "jobs/RetrievalJob.h"

#include <QHash>
#include <QSet>

#include <memory>

class TempPacketFile;
struct XferConfig;
struct XferPacket;
struct XferRecord;
struct XferRequest;

// The XFER retrieval job: one waveform request for the selected channels, the records received
// into a temporary file, then converted into the wfdisc table and one data file per channel
// (the names of streams are matched ignoring letter case).
//
// The stop flag ends the transfer at any moment, also during connection retries and waits for
// data; what has arrived is then converted. When the link breaks after data has come, the job
// connects again and asks for the rest of each channel (the samples after the last one
// received); samples sent twice are stored once. When the transfer cannot go on, what has
// arrived is converted and the job ends with "NRTS server i/o error: " and the client's text.
class get_data_thread_xfer : public RetrievalJob {
    Q_OBJECT

public:
    get_data_thread_xfer(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                         std::atomic<int>* stopRequested, QObject* parent = nullptr);
    ~get_data_thread_xfer() override;

protected:
    void run() override;

private:
    // Connects with the request in m_xferRequest; the socket, or -1 with xferErrno.
    int connectServer();
    // Records why the first connection failed from xferErrno.
    void noteConnectFailure();
    // Receives until the end of data, a stop, or a failure that cannot be repaired (its text in
    // *ioError). Closes the socket.
    void receive(int sd, TempPacketFile& temp, QString* ioError);
    // Stores one packet; false when the temporary file could not be written.
    bool keep(TempPacketFile& temp);
    // Logs the bytes of packets of streams that were not asked for, when some came.
    void logUnwanted() const;
    // After a broken link: asks again for what is missing. The new socket, or -1 with
    // *finished set when nothing is missing any more.
    int resume(bool* finished);

    std::unique_ptr<XferRequest> m_xferRequest;
    std::unique_ptr<XferConfig> m_config;
    std::unique_ptr<XferPacket> m_packet;
    std::unique_ptr<XferRecord> m_record;
    // "STA.CHNLOC" in upper case -> time from which the stream is still wanted.
    QHash<QByteArray, double> m_resumeAt;
    // "STA.CHNLOC" in upper case of every stream asked for.
    QSet<QByteArray> m_wanted;
    // Packets of other streams, received and dropped, and the bytes of their messages.
    struct {
        long packets = 0;
        long long bytes = 0;
    } m_unwanted;
};

#endif
