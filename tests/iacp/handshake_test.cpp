// The client handshake against server replies of every shape.
#include "iacp_fixture.h"

#include <cerrno>

using nrtssim::HandshakeReply;
using nrtssim::HsParam;
using nrtssim::hsU32;
using nrtssim::Script;

namespace {

// The length is passed apart from the value so that a case can make them disagree, such as a
// length of 1000 over a 4-byte value.
HsParam param(uint32_t type, uint32_t length, nrtssim::Bytes value) {
    HsParam p;
    p.type = type;
    p.length = length;
    p.value = std::move(value);
    return p;
}

// Without a count the field stays unset; a given one is sent even if it contradicts the
// parameters, such as 3 with a single parameter.
HandshakeReply reply(std::vector<HsParam> params, std::optional<uint32_t> count = std::nullopt) {
    HandshakeReply r;
    r.params = std::move(params);
    r.count = count;
    return r;
}

// These stand before kCases because objects in one source file are initialised in order of
// definition. The two buffer sizes differ, so a mix-up between them shows.
const HsParam kPid = hsU32(IACP_HS_PID, 77);
const HsParam kTimeout = hsU32(IACP_HS_TIMEOUT, 150);
const HsParam kSnd = hsU32(IACP_HS_SNDBUF, 65536);
const HsParam kRcv = hsU32(IACP_HS_RCVBUF, 32768);

} // namespace

// A reply and the handle it should leave behind (or the error it should end with).
struct HandshakeCase {
    const char* name;
    HandshakeReply reply;
    int error; // 0: accepted
    // Also used by accepted cases that log something, such as a skipped parameter; null when no
    // message is checked.
    const char* log;
    uint32_t pid = 0, timeout = 0, sndbuf = 0, rcvbuf = 0;
};

// Order matters for the buffer sizes: sndbuf sets both, so a rcvbuf of 32768 holds only if it
// comes later. The reply buffer takes 64 bytes: five parameters of 12 bytes and the count make
// exactly 64, while the last case reaches 4 + 48 + 16 = 68. With a count of 0 the handle keeps the
// time-out it asked for and the pid stays 0.
const HandshakeCase kCases[] = {
    {"AllFourParameters", reply({kPid, kTimeout, kSnd, kRcv}), 0, nullptr, 77, 150, 65536, 32768},
    {"SndbufSetsBoth", reply({kPid, kTimeout, kSnd}), 0, nullptr, 77, 150, 65536, 65536},
    {"RcvbufBeforeSndbufIsOverwritten", reply({kPid, kTimeout, kRcv, kSnd}), 0, nullptr, 77, 150,
     65536, 65536},
    {"CountFiveFillsTheBuffer", reply({kPid, kTimeout, kSnd, kRcv, hsU32(7, 1)}), 0, nullptr, 77,
     150, 65536, 32768},
    {"UnknownTypeNineSkipped", reply({param(9, 8, words({0xdead, 0xbeef})), kPid, kTimeout, kRcv}),
     0, ": skip unknown handshake parameter: type 9, len=8", 77, 150, 0, 32768},
    {"CountSixRefused", reply({kPid, kTimeout, kSnd, kRcv}, 6), EPROTO,
     "iacpClientHandshake: protocol error (illegal handshake parameter count 6)"},
    {"LengthPastTheReply", reply({kPid, param(IACP_HS_TIMEOUT, 1000, words({150}))}), EPROTO,
     "iacpClientHandshake: protocol error (handshake parameter 2 runs past the reply)"},
    {"CountPastTheReply", reply({kPid}, 3), EPROTO,
     "iacpClientHandshake: protocol error (handshake parameter 2 runs past the reply)"},
    {"KnownParameterTooShort", reply({param(IACP_HS_PID, 2, {0, 1}), kTimeout}), EPROTO,
     "iacpClientHandshake: protocol error (handshake parameter 1 runs past the reply)"},
    {"NoCount", reply({}, 0), 0, nullptr, 0, kTestTimeoutMs, 0, 0},
    {"ReplyOverSixtyFourBytes", reply({kPid, kTimeout, kSnd, kRcv, param(8, 8, words({1, 2}))}),
     EINVAL, "iacpRecvFrame: payload too big (len=68, buflen=64)!"},
};

class IacpHandshake : public IacpTest, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(IacpHandshake, TakesOrRefusesTheReply) {
    const HandshakeCase& c = GetParam();
    serve({Script().handshake(c.reply)});
    IacpHandle* iacp = open();
    if (c.error == 0) {
        ASSERT_NE(iacp, nullptr);
        EXPECT_EQ(iacp->peerPid, c.pid);
        // The server's value replaces the one the client asked for, here 150 in most accepted
        // cases.
        EXPECT_EQ(iacpGetTimeout(iacp), static_cast<int64_t>(c.timeout));
        EXPECT_EQ(iacp->attributes.sndbuf, c.sndbuf);
        EXPECT_EQ(iacp->attributes.rcvbuf, c.rcvbuf);
        EXPECT_EQ(std::string(iacpPeerIdent(iacp)),
                  "pid" + std::to_string(c.pid) + "@" + iacp->host);
        if (c.log != nullptr) {
            EXPECT_EQ(log_.count(c.log), 1) << c.log;
        }
        iacpClose(iacp);
    } else {
        // Taken before any check can change errno; open() was the last call to set it.
        int err = errno;
        EXPECT_EQ(iacp, nullptr);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(log_.count(c.log), 1) << c.log;
        EXPECT_EQ(log_.count("iacpConnect: delay"), 0); // protocol errors are not retried
    }
    // Called for its wait alone: once the server has finished the connection, a count of 1 shows
    // that the client did not try again.
    served(1, 0);
    EXPECT_EQ(record_->connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, IacpHandshake, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using IacpHandshakeKind = IacpTest;

TEST_F(IacpHandshakeKind, WrongFrameTypeRefused) {
    // A well-formed frame in the place of the reply, so the type is the only thing to refuse.
    nrtssim::OutFrame notHandshake = nrtssim::u32Frame(1004, 7);
    serve({Script().readFrames(1).send(notHandshake)});
    IacpHandle* iacp = open();
    int err = errno;
    EXPECT_EQ(iacp, nullptr);
    EXPECT_EQ(err, EPROTO);
    EXPECT_EQ(log_.count("iacpClientHandshake: protocol error (not IACP_TYPE_HANDSHAKE)"), 1);
}

TEST_F(IacpHandshakeKind, NrtsHandshakeRefusedAfterConnectAndNotRetried) {
    // An empty script sends nothing, so the refusal cannot come from the server's answer.
    serve({Script()});
    IacpAttributes attr = fastAttributes();
    attr.handshakeKind = IACP_HANDSHAKE_NRTS;
    IacpHandle* iacp = open(attr);
    int err = errno;
    EXPECT_EQ(iacp, nullptr);
    EXPECT_EQ(err, EOPNOTSUPP);
    nrtssim::ConnectionLog conn = served(1, 0);
    // The connection was made, but the client gave up before writing a single byte.
    EXPECT_TRUE(conn.raw.empty());
    EXPECT_EQ(record_->connections(), 1);
    EXPECT_EQ(log_.count("iacpConnect: delay"), 0);
    EXPECT_EQ(log_.count("iacpOpen: unable to connect to 127.0.0.1:"), 1);
}
