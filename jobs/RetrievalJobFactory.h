#ifndef PARVANE_JOBS_RETRIEVALJOBFACTORY_H
#define PARVANE_JOBS_RETRIEVALJOBFACTORY_H

#include "jobs/RetrievalJob.h"

#include <memory>

// The job of the request's server protocol: the ISI job (GettingDataThread) for PROTOCOL_ISI,
// the XFER job (get_data_thread_xfer) for any other value. Not started.
std::unique_ptr<RetrievalJob> createRetrievalJob(const CNRTSINFO& catalogue,
                                                 const RetrievalRequest& request,
                                                 std::atomic<int>* stopRequested,
                                                 QObject* parent = nullptr);

#endif
