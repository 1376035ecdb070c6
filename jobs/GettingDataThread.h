#ifndef PARVANE_JOBS_GETTINGDATATHREAD_H
#define PARVANE_JOBS_GETTINGDATATHREAD_H

#include "jobs/RetrievalJob.h"
#include "jobs/TransferQuestion.h"

#include <vector>

class TempPacketFile;
struct IsiConnection;
struct IsiLinkEvent;
struct IsiStreamName;
struct ISI_DATA_REQUEST;

// The ISI retrieval job: one time-window request for every selected channel of the catalogue
// copy, the packets received into a temporary file, then converted into the wfdisc table and
// one data file per channel.
//
// The stop flag ends the transfer at any moment, also while the client waits to reconnect or
// retries a refused connection (the flag is the client's cancellation flag); what has arrived
// is then converted. Each step of the client's repair of a broken link is told
// (linkStateChanged). When the client cannot repair the link, the question (TransferQuestion)
// decides: Retry reads on, Abort drops everything silently, Ignore converts what has arrived.
class GettingDataThread : public RetrievalJob {
    Q_OBJECT

public:
    GettingDataThread(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                      std::atomic<int>* stopRequested, QObject* parent = nullptr);

protected:
    void run() override;

private:
    enum class Transfer { Complete, Incomplete, Aborted };

    // Creates the writers of the selected channels; returns their stream names.
    std::vector<IsiStreamName> createStreamWriters();
    // Opens the connection and sends the request; null when that failed or was stopped.
    IsiConnection* initiate(const ISI_DATA_REQUEST* request);
    // Records why the connection failed from the client's errno.
    void noteConnectFailure(int error);
    // Receives packets into the temporary file until the request is complete, the operator
    // stops, or the question ends the transfer (then Incomplete, or Aborted).
    Transfer transfer(IsiConnection* conn, TempPacketFile& temp);
    TransferQuestion::Answer ask(int failures);
    // Tells the owner of a step in the client's repair of the link (linkStateChanged).
    void sendLinkState(const IsiLinkEvent& event);
};

#endif
