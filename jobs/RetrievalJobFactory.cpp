/*
 * Chooses the job class by the request's server protocol and builds it with the caller's four
 * arguments unchanged; either way the caller holds it through the RetrievalJob base and owns it.
 */
#include "jobs/RetrievalJobFactory.h"

#include "jobs/GettingDataThread.h"
#include "jobs/get_data_thread_xfer.h"

std::unique_ptr<RetrievalJob> createRetrievalJob(const CNRTSINFO& catalogue,
                                                 const RetrievalRequest& request,
                                                 std::atomic<int>* stopRequested, QObject* parent) {
    if (request.server.protocol == PROTOCOL_ISI)
        return std::make_unique<GettingDataThread>(catalogue, request, stopRequested, parent);
    return std::make_unique<get_data_thread_xfer>(catalogue, request, stopRequested, parent);
}
