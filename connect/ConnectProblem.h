#ifndef PARVANE_CONNECT_CONNECTPROBLEM_H
#define PARVANE_CONNECT_CONNECTPROBLEM_H

// Why a connection to a server failed, as the front ends tell the cases apart.
enum class ConnectProblem {
    None,           // no connection failure
    NoAnswer,       // refused, unreachable or silent until the attempts ran out
    UnknownHost,    // the host name cannot be resolved
    UnknownStreams, // the server has none of the channels asked for
    OtherProtocol,  // the answer was not in the client's protocol: the server may speak the
                    // other protocol
    Closed,         // the server closed the link without an answer (no sign of its protocol)
    Refused,        // the server turned the request down (busy, unauthorized, an alert ...)
    OversizedEntry, // the server sent a list entry larger than any entry can be
};

// The problem behind the errno of a failed ISI connection or request.
ConnectProblem isiConnectProblem(int error);
// The problem behind the XFER error code (xferErrno) of a failed connection or request.
ConnectProblem xferConnectProblem(int code);

#endif
