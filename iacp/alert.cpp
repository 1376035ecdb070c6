// Alert codes and error levels.
#include "iacp/iacp.h"

#include <cerrno>
#include <cstdio>

// Checks type, payload and length before reading the code from the first four payload bytes. The
// failure value is also a possible code and success leaves errno alone, so only an errno cleared
// beforehand tells them apart.
uint32_t iacpAlertCode(const IacpFrame* frame) {
    if (frame == nullptr || frame->type != IACP_TYPE_ALERT || frame->payload == nullptr ||
        frame->length < 4) {
        errno = EINVAL;
        return 0xFFFFFFFFu;
    }
    uint32_t code = 0;
    unpackU32(frame->payload, &code);
    return code;
}

const char* iacpAlertString(uint32_t code) {
    // The code is the index, so order matters: code 5 gives "too many active connections".
    static const char* const texts[] = {
        "no error",
        "normal disconnect",
        "request complete",
        "I/O error",
        "server fault",
        "too many active connections",
        "frame signature failed to verify",
        "access to server refused",
        "client request refused",
        "shutdown in progress",
        "illegal frame received",
        "unexpected frame data",
    };
    if (code < sizeof(texts) / sizeof(texts[0]))
        return texts[code];
    // One buffer per thread: the text lasts until that thread asks for another unknown code.
    static thread_local char unknown[32];
    std::snprintf(unknown, sizeof(unknown), "alert code %lu", static_cast<unsigned long>(code));
    return unknown;
}

// Callers compare the result numerically with retryLevel, so the order of the level constants
// decides what is retried. IACP_ERR_NONFATAL is not produced here.
int iacpErrorLevel(int error) {
    if (error == 0)
        return IACP_ERR_NONE;
    return netIsTransientError(error) ? IACP_ERR_TRANSIENT : IACP_ERR_FATAL;
}

const char* iacpErrorLevelString(int level) {
    switch (level) {
    case IACP_ERR_NONE:
        return "NONE";
    case IACP_ERR_TRANSIENT:
        return "TRANSIENT";
    case IACP_ERR_NONFATAL:
        return "NON-FATAL";
    case IACP_ERR_FATAL:
        return "FATAL";
    default:
        return "UNKNOWN?";
    }
}
