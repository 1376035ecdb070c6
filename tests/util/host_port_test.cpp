// A server as people name one on command lines: the shared table of server cases against
// utilSplitHostPort, which every option that names a server reads through.
#include "tests/support/ServerCases.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using testsupport::ServerCase;

class ServerText : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerText, IsSplitOrRefused) {
    const ServerCase& c = GetParam();
    std::string host = "kept";
    int port = 39136;
    errno = 0;
    ASSERT_EQ(utilSplitHostPort(c.text, &host, &port), c.valid) << c.text;
    if (!c.valid) {
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(host, "kept");
        EXPECT_EQ(port, 39136);
        return;
    }
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port != 0 ? c.port : 39136); // a text without a port leaves it
}

INSTANTIATE_TEST_SUITE_P(, ServerText, ::testing::ValuesIn(testsupport::serverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServerTexts, RefuseNullArguments) {
    std::string host;
    int port = 0;
    EXPECT_FALSE(utilSplitHostPort(nullptr, &host, &port));
    EXPECT_FALSE(utilSplitHostPort("h", nullptr, &port));
    EXPECT_FALSE(utilSplitHostPort("h", &host, nullptr));
    EXPECT_FALSE(utilSplitHostPort("", &host, &port));
}

} // namespace
