/*
 * Snapshots the process-wide settings into one request; timeText stays empty, so progress messages
 * use their default time text.
 */
#include "jobs/RetrievalRequest.h"

RetrievalRequest RetrievalRequest::fromConfig(const ServerRecord& server) {
    RetrievalRequest request;
    request.server = server;
    request.timeBeg = ::timeBeg;
    request.timeEnd = ::timeEnd;
    request.outputFile = ::outputFile;
    request.wfdDir = ::wfdDir;
    request.outputByteOrder = ::outputByteOrder;
    request.outputFormat = ::outputFormat;
    return request;
}
