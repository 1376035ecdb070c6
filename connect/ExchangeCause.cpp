/*
 * Translates the failure codes of two protocols into one list of causes. Both public functions
 * pass connect errors to the same helper, so a refused connect reads alike for either protocol.
 */
#include "connect/ExchangeCause.h"

#include "util/util.h"
#include "xfer/xfer.h"

#include <cerrno>

namespace {

// A failed connect, by its system error.
ExchangeCause connectCause(int error) {
    switch (error) {
    case ECONNREFUSED:
        return ExchangeCause::ConnectionRefused;
    case ETIMEDOUT:
        return ExchangeCause::NoAnswer;
    default:
        return ExchangeCause::Other;
    }
}

} // namespace

ExchangeCause isiExchangeCause(int error) {
    switch (error) {
    case 0:
        return ExchangeCause::None;
    case ECANCELED:
        return ExchangeCause::Cancelled;
    case NET_ENOHOST:
        return ExchangeCause::HostNotFound;
    case ECONNRESET:
    case EPIPE:
        return ExchangeCause::LinkClosed;
    case ECONNABORTED: // an alert
    case EOPNOTSUPP:   // "not supported"
        return ExchangeCause::RequestRefused;
    case EPROTOTYPE: // a handshake answer without the IACP tag
    case EPROTO:
    case EBADMSG:
    case EMSGSIZE:
    case EINVAL:
        return ExchangeCause::MalformedReply;
    // Errors of the connect itself arrive here along with unlisted ones: ECONNREFUSED becomes
    // ConnectionRefused, EHOSTUNREACH becomes Other.
    default:
        return connectCause(error);
    }
}

// systemError counts only with XFER_ENOPEER: ETIMEDOUT there gives NoAnswer, while XFER_ETIMEDOUT
// gives it whatever systemError holds.
ExchangeCause xferExchangeCause(int code, int systemError) {
    switch (code) {
    case 0:
        return ExchangeCause::None;
    case XFER_ECANCELED:
        return ExchangeCause::Cancelled;
    case XFER_EHOST:
        return ExchangeCause::HostNotFound;
    case XFER_ENOPEER:
        return connectCause(systemError);
    case XFER_ETIMEDOUT:
        return ExchangeCause::NoAnswer;
    case XFER_ECONNECT:
    case XFER_EIO:
        return ExchangeCause::LinkClosed;
    case XFER_EINVAL:
    case XFER_EMSGLEN:
    case XFER_ETOOBIG:
        return ExchangeCause::MalformedReply;
    case XFER_EHANDLER:
        return ExchangeCause::Other;
    // Unlike the ISI mapping, an unlisted code counts as a refusal, so a new client-side code
    // needs a case of its own.
    default: // a break code by which the server refused the request
        return ExchangeCause::RequestRefused;
    }
}
