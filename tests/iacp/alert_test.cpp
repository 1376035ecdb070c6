// Alert codes, error levels and the calls that need no connection.
#include "iacp_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

// Codes 12 and 4294967295 have no text of their own and show their number; the largest one would
// read -1 if it were printed as signed.
TEST(IacpAlert, TextsOfTheCodes) {
    const struct {
        uint32_t code;
        const char* text;
    } cases[] = {{0, "no error"},
                 {1, "normal disconnect"},
                 {2, "request complete"},
                 {5, "too many active connections"},
                 {11, "unexpected frame data"},
                 {12, "alert code 12"},
                 {4294967295u, "alert code 4294967295"}};
    for (const auto& c : cases)
        EXPECT_STREQ(iacpAlertString(c.code), c.text);
}

TEST(IacpAlert, TextOfAnUnknownCodeBelongsToItsThread) {
    // Kept as a pointer on purpose: a copy would hide an overwrite by the other thread.
    const char* mine = iacpAlertString(100);
    std::string other;
    std::thread([&other] {
        const char* text = iacpAlertString(200);
        // Copied before the next call and before the thread ends, as the text may not outlive
        // either. The join makes the copy visible to the checks below.
        other = text;
        EXPECT_STREQ(iacpAlertString(201), "alert code 201");
    }).join();
    EXPECT_STREQ(mine, "alert code 100") << "another thread's text did not overwrite it";
    EXPECT_EQ(other, "alert code 200");
}

TEST(IacpAlert, CodeOnlyFromAnAlertWithAPayload) {
    // The code is read in network byte order: 0, 0, 0, 9 gives 9, where the reverse order would
    // give 150994944.
    uint8_t payload[4] = {0, 0, 0, 9};
    IacpFrame alert;
    alert.type = IACP_TYPE_ALERT;
    alert.length = 4;
    alert.payload = payload;
    EXPECT_EQ(iacpAlertCode(&alert), 9u);

    // Both copies keep the valid payload pointer, so each differs from the accepted alert in one
    // field only.
    IacpFrame heartbeat = alert;
    heartbeat.type = IACP_TYPE_HEARTBEAT;
    IacpFrame empty = alert;
    empty.length = 0;
    for (const IacpFrame* frame : {&heartbeat, &empty, static_cast<IacpFrame*>(nullptr)}) {
        // Cleared in each round, so that EINVAL left by the previous frame can't satisfy the
        // check.
        errno = 0;
        EXPECT_EQ(iacpAlertCode(frame), 0xFFFFFFFFu);
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST(IacpErrors, LevelsOfSocketErrors) {
    // The value is streamed into the failure message because the loop would otherwise not show
    // which error failed.
    for (int err : {EINTR, ENETDOWN, ENETUNREACH, ENETRESET, ECONNRESET, ETIMEDOUT, ECONNREFUSED,
                    EHOSTDOWN, EHOSTUNREACH})
        EXPECT_EQ(iacpErrorLevel(err), IACP_ERR_TRANSIENT) << err;
    for (int err : {EINVAL, EPROTO, EPROTOTYPE, EOPNOTSUPP, EPIPE, EACCES})
        EXPECT_EQ(iacpErrorLevel(err), IACP_ERR_FATAL) << err;
    EXPECT_STREQ(iacpErrorLevelString(IACP_ERR_NONFATAL), "NON-FATAL");
    EXPECT_STREQ(iacpErrorLevelString(4), "UNKNOWN?");
}

TEST(IacpHandleCalls, NullHandles) {
    EXPECT_STREQ(iacpPeerIdent(nullptr), "NULL");
    errno = 0;
    EXPECT_EQ(iacpGetTimeout(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    // Closing returns a null pointer, so a caller can clear its handle with the result.
    EXPECT_EQ(iacpClose(nullptr), nullptr);
    IacpFrame frame;
    EXPECT_FALSE(iacpSendFrame(nullptr, &frame));
    EXPECT_FALSE(iacpRecvFrame(nullptr, &frame, nullptr, 0));
}

TEST(IacpHandleCalls, TimeoutRaisedToTheMinimumAndTrafficLogCopied) {
    IacpAttributes attr;
    // Below the minimum: 5000 ms comes back as 30000.
    attr.timeout = 5000;
    std::string path = "/nonexistent-dir/traffic.log";
    attr.trafficLog = path.c_str();
    IacpHandle iacp;
    LogCapture log;
    const std::string longHost(300, 'h');
    // Asserted rather than expected, since the checks below read the handle it fills. The
    // 300-character host is cut to its first 254.
    ASSERT_TRUE(iacpInitHandle(&iacp, longHost.c_str(), 39136, &attr, log.handle(), 0));
    EXPECT_EQ(std::string(iacp.host), longHost.substr(0, 254));
    EXPECT_EQ(iacpGetTimeout(&iacp), 30000);
    EXPECT_EQ(iacp.traffic, nullptr); // cannot be opened: the handle works without it
    EXPECT_EQ(log.count("iacpInitHandle: fopen: /nonexistent-dir/traffic.log: No such file or "
                        "directory (ignored)"),
              1);
    // A different address with equal text shows that the handle holds its own copy, so the
    // caller's string may go away.
    EXPECT_NE(iacp.attributes.trafficLog, path.c_str());
    EXPECT_STREQ(iacp.attributes.trafficLog, path.c_str());
    // Initialising the handle opens no socket, and frame numbering starts at 0.
    EXPECT_EQ(iacp.sock, -1);
    EXPECT_EQ(iacp.nextSeqno, 0u);
}
