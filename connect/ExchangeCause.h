#ifndef PARVANE_CONNECT_EXCHANGECAUSE_H
#define PARVANE_CONNECT_EXCHANGECAUSE_H

// Why an exchange with a server failed, in the terms an operator understands. Finer than
// ConnectProblem (which tells the front ends what to suggest): it separates a refused connection
// from a server that stays silent and a link the server closed from a reply that makes no sense.
enum class ExchangeCause {
    None,              // no failure
    Cancelled,         // the operator (or the attempt bound) stopped it
    HostNotFound,      // the host name could not be resolved
    ConnectionRefused, // nobody listens on the port
    NoAnswer,          // no answer within the time-out
    LinkClosed,        // the server closed (or reset) the link
    RequestRefused,    // the server answered and turned the request down
    MalformedReply,    // the answer was not one the protocol allows
    Other,             // anything else: the client's own text says what
};

// The cause behind the errno of a failed ISI exchange.
ExchangeCause isiExchangeCause(int error);
// The cause behind a failed XFER exchange: the client's code (xferErrno) and, for a failed
// connect (XFER_ENOPEER), the system error of the connect.
ExchangeCause xferExchangeCause(int code, int systemError);

#endif
