// The cases every option that names a server is tested with: parvane-cli's --host and the
// servers file of its serve command, and vantler --live, read HOST[:PORT] by utilSplitHostPort
// (util/util.h). No Qt.
#ifndef PARVANE_TESTS_SUPPORT_SERVERCASES_H
#define PARVANE_TESTS_SUPPORT_SERVERCASES_H

#include <vector>

namespace testsupport {

struct ServerCase {
    const char* name;
    const char* text;
    bool valid;
    const char* host; // with valid
    int port;         // with valid: the port given, 0 when the text names none
};

const std::vector<ServerCase>& serverCases();

} // namespace testsupport

#endif
