// The XFER error code of the calling thread and its text.
#include "util/util.h"
#include "xfer/xfer.h"

namespace {

// Turns the calling thread's xferErrno into text. Codes 1 to 17 index this table directly, two
// higher codes are matched one by one, and the rest, 0 included, are formatted as a number. The
// order of the entries must therefore follow the XFER_E values, with slot 0 left empty.
const char* const kTexts[] = {
    nullptr,
    "unsupported protocol",
    "unrecognized request code",
    "unsupported format",
    "none of the requested stations/channels are available",
    "server fault",
    "server busy",
    "unauthorized connection refused by server",
    "request rejected by server",
    "unable to install signal handler",
    "implementation defined limit exceeded",
    "illegal data received",
    "message too large to receive",
    "connection timed out",
    "no connection with peer",
    "no peer",
    "I/O error",
    "can't resolve hostname/address",
};

} // namespace

const char* Xfer_ErrStr() {
    const int count = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
    if (xferErrno > 0 && xferErrno < count) {
        return kTexts[xferErrno];
    }
    if (xferErrno == XFER_ECANCELED) {
        return "request cancelled";
    }
    if (xferErrno == XFER_EMSGLEN) {
        return "invalid message length";
    }
    static thread_local char unknown[32];
    // Code 18 gives "unknown error 0x12"; a negative code prints as its unsigned bit pattern.
    utilSnprintf(unknown, sizeof unknown, "unknown error 0x%x", static_cast<unsigned>(xferErrno));
    return unknown;
}
