#include "jobs/get_data_thread_xfer.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "connect/ConnectAttempts.h"
#include "jobs/TempPacketFile.h"
#include "jobs/XferRunReader.h"
#include "jobs/XferWaveformRequest.h"
#include "output/CWfdisc.h"
#include "util/util.h"
#include "xfer/xfer.h"

#include <algorithm>
#include <cstring>

namespace {

// Failures of the link itself, after which the rest of the data can be asked for again: also a
// message length that left the framing unreadable.
bool linkBroken(int code) {
    return code == XFER_ECONNECT || code == XFER_ETIMEDOUT || code == XFER_EIO ||
           code == XFER_EMSGLEN;
}

QByteArray nameText(const char* field) {
    return QByteArray(field, int(strnlen(field, XFER_NAMLEN)));
}

QByteArray streamKey(const QByteArray& sta, const QByteArray& chanLoc) {
    return (sta + '.' + chanLoc).toUpper();
}

QByteArray streamKey(const CNRTSSTAINFO& station, const CNRTSCHANINFO& channel) {
    return streamKey(station.name.toLatin1(), (channel.name + channel.lcode).toLatin1());
}

} // namespace

get_data_thread_xfer::get_data_thread_xfer(const CNRTSINFO& catalogue,
                                           const RetrievalRequest& request,
                                           std::atomic<int>* stopRequested, QObject* parent)
    : RetrievalJob(catalogue, request, stopRequested, parent) {}

get_data_thread_xfer::~get_data_thread_xfer() = default;

void get_data_thread_xfer::noteConnectFailure() {
    setErrorDetail(QString::fromLatin1(Xfer_ErrStr()));
    setConnectProblem(xferConnectProblem(xferErrno));
}

int get_data_thread_xfer::connectServer() {
    XferParams params = m_settings.xfer;
    params.stop = m_stop;
    const int attempts = m_settings.connectAttempts;
    const QByteArray host = m_request.server.host.toLatin1();
    int sd = -1;
    int made = 0;
    connectWithAttempts(
        std::max(attempts, 1),
        [&] {
            ++made;
            // With a bound on the attempts the client makes one per call and they are counted
            // here; otherwise it retries by itself until the stop flag ends it.
            sd = Xfer_Connect2(host.constData(), m_request.server.port, m_xferRequest.get(),
                               m_config.get(), attempts > 0 ? 0 : 1, &params);
            return sd >= 0;
        },
        [] { return xferWorthRetrying(xferErrno); },
        [&](int k) {
            return static_cast<unsigned long>(
                std::max(0, params.retryDelaysMs[size_t(k) % params.retryDelaysMs.size()]));
        },
        m_stop, params.sleeper);
    // Without a bound the client counts its own attempts, which are not seen here.
    setConnectAttempts(attempts > 0 ? made : 0);
    return sd;
}

bool get_data_thread_xfer::keep(TempPacketFile& temp) {
    // A packet the client cannot turn into a record (not gen1, or a word size other than 2 and
    // 4) is passed over; the record buffer never carries an older record into the file.
    if (xferMakeRecord(m_config.get(), m_packet.get(), m_record.get()) != 0)
        return true;
    const XferRecord& r = *m_record;
    const QByteArray sta = nameText(r.sta.name);
    const QByteArray chn = nameText(r.chn.name);
    const QByteArray loc = chn.mid(3);
    const QByteArray key = streamKey(sta, chn.left(3) + (loc.isEmpty() ? QByteArray("  ") : loc));
    if (!m_wanted.contains(key)) {
        // A server answers a channel code alone with every location of it.
        ++m_unwanted.packets;
        m_unwanted.bytes += m_packet->msgBytes;
        return true;
    }
    if (xferWriteRecord(temp.file(), m_record.get()) != 0)
        return false;
    const double interval = r.sintUs > 0 ? r.sintUs / 1.0e6 : double(r.chn.sint);
    m_resumeAt[key] = r.tols + interval / 2;
    sendProgress(sta.constData(), chn.constData(), loc.constData(), r.tols, r.nsamp);
    return true;
}

int get_data_thread_xfer::resume(bool* finished) {
    std::memset(m_xferRequest.get(), 0, sizeof(XferRequest));
    const int entries = fillXferWaveformRequest(
        m_xferRequest.get(), m_catalogue, m_request.timeEnd,
        [this](const CNRTSSTAINFO& station, const CNRTSCHANINFO& channel) {
            const double beg = m_request.timeBeg;
            return std::max(beg, m_resumeAt.value(streamKey(station, channel), beg));
        });
    *finished = entries == 0;
    return *finished ? -1 : connectServer();
}

void get_data_thread_xfer::receive(int sd, TempPacketFile& temp, QString* ioError) {
    XferParams params = m_settings.xfer;
    params.stop = m_stop;
    int delivered = 0; // packets on the present connection
    bool complete = false;
    while (!stopped()) {
        const int r = Xfer_RecvWav(sd, m_config.get(), m_packet.get(), &params);
        if (r == 0) {
            ++delivered;
            if (!keep(temp)) {
                temp.noteError(errno);
                sendLocalError(m_texts.tempWrite, temp.error());
                break;
            }
            continue;
        }
        if (r == 1) {
            complete = true;
            break;
        }
        if (stopped())
            break;
        const QString error = QString::fromLatin1(Xfer_ErrStr());
        // A link that broke after data came is asked again for the rest; one that gives nothing
        // is not tried again, so a server that keeps failing ends the transfer.
        if (!linkBroken(xferErrno) || delivered == 0) {
            *ioError = error;
            break;
        }
        netCloseSocket(sd);
        bool finished = false;
        sd = resume(&finished);
        if (sd < 0) {
            if (!finished) {
                setIncomplete();
                if (!stopped())
                    *ioError = error;
            }
            return;
        }
        delivered = 0;
    }
    if (!complete)
        setIncomplete();
    netCloseSocket(sd);
}

void get_data_thread_xfer::logUnwanted() const {
    if (m_unwanted.packets > 0)
        utilLog(1, "%s: %lld bytes in %ld packets of streams not asked for received and dropped",
                "get_data_thread_xfer", m_unwanted.bytes, m_unwanted.packets);
}

void get_data_thread_xfer::run() {
    m_xferRequest = std::make_unique<XferRequest>();
    m_config = std::make_unique<XferConfig>();
    m_packet = std::make_unique<XferPacket>();
    m_record = std::make_unique<XferRecord>();
    std::memset(m_xferRequest.get(), 0, sizeof(XferRequest));
    std::memset(m_config.get(), 0, sizeof(XferConfig));
    m_resumeAt.clear();
    m_wanted.clear();
    for (const CNRTSSTAINFO* station : m_catalogue.stations)
        for (const CNRTSCHANINFO* channel : station->channels)
            if (channel->selected)
                m_wanted.insert(streamKey(*station, *channel));
    m_unwanted = {};
    const double beg = m_request.timeBeg;
    fillXferWaveformRequest(m_xferRequest.get(), m_catalogue, m_request.timeEnd,
                            [beg](const CNRTSSTAINFO&, const CNRTSCHANINFO&) { return beg; });
    createWriters(
        [](const CNRTSSTAINFO&, const CNRTSCHANINFO&, CWfdisc& writer) { writer.time = 0.0; });
    // The checks that need no server come before connecting.
    TempPacketFile temp;
    if (!checkOutput() || !createTemp(temp))
        return;
    netStartup();
    const int sd = connectServer();
    if (sd < 0) {
        // A stop while connecting is not a failure: it ends like a stop before any packet.
        if (stopped()) {
            setIncomplete();
            return sendError(m_texts.noData, Ending::NoData);
        }
        noteConnectFailure();
        return sendError(QString::fromLatin1(XFER_CONNECTION_ERROR) +
                             QString::fromLatin1(Xfer_ErrStr()),
                         Ending::ConnectFailed);
    }
    emit requestAccepted();
    QString ioError;
    receive(sd, temp, &ioError);
    logUnwanted();
    convertTemp(
        temp,
        [this](FILE* file, const QString& readError) {
            return std::make_unique<XferRunReader>(file, *m_config, readError);
        },
        true);
    // What arrived before the failure is kept; the failure is still the last word.
    if (!ioError.isEmpty())
        sendError(QString::fromLatin1(XFER_IO_ERROR) + ioError);
}
