#include "connect/ConnectProblem.h"

#include "isi/isi.h"
#include "util/util.h"
#include "xfer/xfer.h"

#include <cerrno>

ConnectProblem isiConnectProblem(int error) {
    if (error == NET_ENOHOST)
        return ConnectProblem::UnknownHost;
    // An answer to the handshake without the IACP tag; a link closed without an answer says
    // nothing of the server's protocol.
    if (error == EPROTOTYPE)
        return ConnectProblem::OtherProtocol;
    if (error == ECONNRESET || error == EPIPE)
        return ConnectProblem::Closed;
    if (error == ISI_EREFUSED)
        return ConnectProblem::Refused;
    if (error == EMSGSIZE)
        return ConnectProblem::OversizedEntry;
    return ConnectProblem::NoAnswer;
}

ConnectProblem xferConnectProblem(int code) {
    switch (code) {
    case XFER_EHOST:
        return ConnectProblem::UnknownHost;
    case XFER_ENODATA:
        return ConnectProblem::UnknownStreams;
    case XFER_ENOPEER:
    case XFER_ETIMEDOUT:
        return ConnectProblem::NoAnswer;
    case XFER_ECONNECT: // closed without an answer to the request
        return ConnectProblem::Closed;
    case XFER_EINVAL: // an answer that is no XFER message
    case XFER_EMSGLEN:
    case XFER_ETOOBIG:
        return ConnectProblem::OtherProtocol;
    default:
        return ConnectProblem::Refused;
    }
}
