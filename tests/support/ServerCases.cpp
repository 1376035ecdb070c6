/*
 * Supplies one shared table of accepted and refused server texts, built on first use and handed
 * out by reference for the rest of the program.
 */
#include "tests/support/ServerCases.h"

namespace testsupport {

const std::vector<ServerCase>& serverCases() {
    // Names are letters only, so they can serve as test names. Accepted rows include both ends of
    // the port range, 1 and 65535. Refused rows carry a null host, so check valid before using it.
    static const std::vector<ServerCase> cases = {
        {"Name", "nrts.example.org", true, "nrts.example.org", 0},
        {"NameAndPort", "nrts.example.org:4000", true, "nrts.example.org", 4000},
        {"Address", "127.0.0.1", true, "127.0.0.1", 0},
        {"AddressAndPort", "127.0.0.1:39136", true, "127.0.0.1", 39136},
        {"LowestPort", "h:1", true, "h", 1},
        {"HighestPort", "h:65535", true, "h", 65535},
        // refused
        {"PortZero", "h:0", false, nullptr, 0},
        {"PortTooLarge", "h:70000", false, nullptr, 0},
        {"PortNotANumber", "h:port", false, nullptr, 0},
        {"PortWithSign", "h:+80", false, nullptr, 0},
        {"NegativePort", "h:-1", false, nullptr, 0},
        {"PortAfterBlank", "h: 80", false, nullptr, 0},
        {"NoHost", ":39136", false, nullptr, 0},
        {"NoPortAfterColon", "h:", false, nullptr, 0},
        {"TwoColons", "h:1:2", false, nullptr, 0},
    };
    return cases;
}

} // namespace testsupport
