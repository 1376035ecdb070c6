// Display texts of the protocol's codes.
#include "isi/isi.h"

#include <iterator>

namespace {

// Turns request type, policy, format and compression codes into fixed display texts, using the
// code as index into a table and UNKNOWN for whatever lies outside it.
const char* const UNKNOWN = "UNKNOWN";

// N comes from the table itself, so a new text extends the range. The wide signed code keeps a
// uint32_t such as 4294967295 positive, hence too large, and an int of -1 negative.
template <size_t N> const char* lookup(const char* const (&texts)[N], long long code) {
    return (code >= 0 && code < static_cast<long long>(N)) ? texts[code] : UNKNOWN;
}

// A text's position is its code: insert one in the middle and every later code changes its name.
const char* const requestTypes[] = {"undefined", "sequence number", "time window"};
const char* const policies[] = {"undefined", "none", "minimal gap", "minimal delay"};
const char* const formats[] = {"undefined", "generic", "native", "MiniSEED"};
const char* const compressions[] = {"undefined", "uncompressed", "idacmp",
                                    "steim1",    "steim2",       "gzip"};

} // namespace

const char* isiRequestTypeString(int type) {
    return lookup(requestTypes, type);
}

const char* isiPolicyString(uint32_t policy) {
    return lookup(policies, policy);
}

const char* isiFormatString(uint32_t format) {
    return lookup(formats, format);
}

const char* isiCompressString(uint32_t compress) {
    return lookup(compressions, compress);
}
