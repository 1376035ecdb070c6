/*
 * Fetches the requested streams from an ISI server into a temporary packet file, then converts
 * that file through an IsiRunReader. run() fixes the order: output check and temporary file,
 * stream names, request, connection, transfer, conversion. A transfer that breaks off or is
 * stopped still goes on to conversion, marked incomplete, so the packets that did arrive are used;
 * an abort skips conversion. The stop flag is watched both while connecting and between packets.
 * Link events and questions flush pending progress first, so messages keep the order of the
 * packets.
 */
#include "jobs/GettingDataThread.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "config/SystemErrorText.h"
#include "connect/ConnectAttempts.h"
#include "isi/isi.h"
#include "jobs/IsiRunReader.h"
#include "jobs/TempPacketFile.h"
#include "jobs/TempRecord.h"

#include <algorithm>
#include <cerrno>

GettingDataThread::GettingDataThread(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                                     std::atomic<int>* stopRequested, QObject* parent)
    : RetrievalJob(catalogue, request, stopRequested, parent) {}

// The request names come out of the same walk that creates the writers, one name per callback, so
// the server is asked for the streams the walk reported.
std::vector<IsiStreamName> GettingDataThread::createStreamWriters() {
    std::vector<IsiStreamName> names;
    createWriters([&](const CNRTSSTAINFO& station, const CNRTSCHANINFO& channel, CWfdisc&) {
        // Each code fills its own field as it is: a code holding "." or "+" names only itself.
        IsiStreamName name{};
        // qstrncpy ends the field with a null even when the code is too long: a code that fills
        // the field or exceeds it is cut to the field size minus one.
        qstrncpy(name.sta, station.name.toLatin1().constData(), sizeof(name.sta));
        qstrncpy(name.chn, channel.name.toLatin1().constData(), sizeof(name.chn));
        qstrncpy(name.loc, channel.lcode.toLatin1().constData(), sizeof(name.loc));
        names.push_back(name);
    });
    return names;
}

// Returns null when no attempt succeeded, with the error detail and connect problem already set.
// Otherwise the caller has to close the connection; the request stays the caller's in both cases.
IsiConnection* GettingDataThread::initiate(const ISI_DATA_REQUEST* request) {
    IsiConnectionParams params = m_settings.isi;
    params.port = m_request.server.port;
    params.linkObserver = [this](const IsiLinkEvent& event) { sendLinkState(event); };
    const int attempts = m_settings.connectAttempts;
    const QByteArray host = m_request.server.host.toLatin1();
    IsiConnection* conn = nullptr;
    int refusals = 0;
    // Without a bound a server that answers with an alert is asked again only refusalAttempts
    // times.
    const IsiAttempts outcome = isiConnectWithAttempts(
        params, attempts, m_stop,
        [&](const IsiConnectionParams& own, int& failure) {
            conn = isiInitiateDataRequest(host.constData(), &own, request);
            // Saved at once, since the calls below may overwrite errno.
            failure = errno;
            if (conn == nullptr && failure == ISI_EREFUSED) {
                ++refusals;
                sendWarning(noteRefusal(isiLastRefusal()));
            }
            return conn != nullptr;
        },
        [&](int) {
            // With attempts at 0 and refusalAttempts at 3, the third refusal ends the trying,
            // while failures without a single refusal go on. Refusals are totalled over the whole
            // connect, not counted in a row.
            return attempts > 0 || refusals == 0 || refusals < m_settings.refusalAttempts;
        });
    // Without a bound iacpOpen's own attempts are not seen here.
    setConnectAttempts(attempts > 0 ? outcome.made : 0);
    if (conn == nullptr)
        noteConnectFailure(outcome.error);
    return conn;
}

// The alert number is used only for ISI_EREFUSED; other errors are described by the system's text.
void GettingDataThread::noteConnectFailure(int error) {
    const uint32_t alert = isiLastRefusal();
    setErrorDetail(error == ISI_EREFUSED
                       ? QStringLiteral("alert %1 (%2)").arg(alert).arg(iacpAlertString(alert))
                       : systemErrorText(error));
    setConnectProblem(isiConnectProblem(error));
}

void GettingDataThread::sendLinkState(const IsiLinkEvent& event) {
    flushProgress(); // the state follows the progress of the last packet before it
    if (event.kind != IsiLinkEvent::Reconnected) {
        const QString where =
            m_request.server.host + QLatin1Char(':') + QString::number(m_request.server.port);
        // The delay is shown in seconds: 2500 ms gives 2.5.
        emit linkStateChanged(m_texts.linkLost.arg(where)
                                  .arg(event.attempt)
                                  .arg(QString::number(event.delayMsec / 1000.0)),
                              false);
    } else {
        emit linkStateChanged(event.resumeAt < 0
                                  ? m_texts.reconnectedNewest
                                  : m_texts.reconnected.arg(progressTime(event.resumeAt)),
                              true);
    }
}

// With nobody to ask, the answer is Ignore, which ends the transfer as incomplete but keeps what
// was received.
TransferQuestion::Answer GettingDataThread::ask(int failures) {
    if (m_question == nullptr)
        return TransferQuestion::Ignore;
    flushProgress(); // the question comes after the progress of the last packet
    return m_question->ask(m_texts.question, failures);
}

GettingDataThread::Transfer GettingDataThread::transfer(IsiConnection* conn, TempPacketFile& temp) {
    int status = ISI_READ_ERROR;
    int failures = 0;
    IsiGenericTs* ts = isiReadGenericTS(conn, &status);
    // A stop seen here leaves status short of ISI_READ_COMPLETE, so the result is Incomplete. If
    // the final read had already completed, a stop no longer matters and the result is Complete.
    while (status != ISI_READ_COMPLETE && !stopped()) {
        if (status == ISI_READ_ERROR) {
            if (errno == ISI_EREFUSED)
                sendWarning(noteRefusal(isiLastRefusal()));
            // Counts errors in a row, as a good packet resets it. An answer other than Abort or
            // Ignore reads again on the same connection.
            const TransferQuestion::Answer answer = ask(++failures);
            if (answer == TransferQuestion::Abort)
                return Transfer::Aborted;
            if (answer == TransferQuestion::Ignore)
                return Transfer::Incomplete;
        } else {
            failures = 0;
            if (writeTempRecord(temp.file(), ts) < 0) {
                temp.noteError(errno);
                sendLocalError(m_texts.tempWrite, temp.error());
                return Transfer::Incomplete;
            }
            const IsiStreamName& name = ts->hdr.name;
            sendProgress(name.sta, name.chn, name.loc, ts->hdr.tols.value, int(ts->hdr.nsamp));
        }
        ts = isiReadGenericTS(conn, &status);
    }
    return status == ISI_READ_COMPLETE ? Transfer::Complete : Transfer::Incomplete;
}

void GettingDataThread::run() {
    TempPacketFile temp;
    if (!checkOutput() || !createTemp(temp))
        return;
    netStartup();
    const std::vector<IsiStreamName> streams = createStreamWriters();
    ISI_DATA_REQUEST* request = isiAllocStreamDataRequest(m_request.timeBeg, m_request.timeEnd,
                                                          streams.data(), uint32_t(streams.size()));
    if (request == nullptr)
        return sendError(m_texts.allocRequest);
    isiSetFormat(request, ISI_FORMAT_GENERIC);
    isiSetCompress(request, ISI_COMP_IDA);
    IsiConnection* conn = initiate(request);
    // Freed before the outcome is looked at, so the failure returns below need no cleanup of their
    // own.
    isiFreeDataRequest(request);
    if (conn == nullptr) {
        // A stop while connecting is not a failure: it ends like a stop before any packet.
        if (stopped()) {
            setIncomplete();
            return sendError(m_texts.noData, Ending::NoData);
        }
        return sendError(refusal().isEmpty()
                             ? m_texts.initiateRequest
                             : m_texts.initiateRequest + QStringLiteral(": ") + refusal(),
                         Ending::ConnectFailed);
    }
    emit requestAccepted();
    const Transfer result = transfer(conn, temp);
    // Has to be read before the connection is closed, as conn must not be used afterwards.
    addSkippedPackets(int(conn->damagedPackets));
    isiCloseConnection(conn);
    flushProgress();
    if (result == Transfer::Aborted)
        return setEnding(Ending::Aborted);
    if (result == Transfer::Incomplete)
        setIncomplete();
    convertTemp(
        temp,
        [](FILE* file, const QString& readError) {
            return std::make_unique<IsiRunReader>(file, readError);
        },
        false);
}
