// The ISI connection attempts every front end makes: how many, with which delays, which
// failures end the series, and what the client is told to do by itself.
#include "connect/ConnectAttempts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct AttemptCase {
    const char* name;
    int maxAttempts;              // the bound handed over (0: none)
    std::vector<int> failures;    // errno of each attempt in turn; past the end an attempt succeeds
    int refusalsAllowed;          // worthAnother accepts this many ISI_EREFUSED (-1: no predicate)
    int stopAtDelay;              // the stop flag is raised in this delay (0: never)
    bool ok;                      // expected outcome
    int made;                     // attempts expected
    int error;                    // error expected
    std::vector<unsigned> delays; // delays expected
    uint32_t retry;               // attributes.retry the attempts saw
};

void PrintTo(const AttemptCase& c, std::ostream* os) {
    *os << c.name;
}

class IsiAttemptsTest : public ::testing::TestWithParam<AttemptCase> {};

TEST_P(IsiAttemptsTest, CountsDelaysAndEndsAsTheRulesSay) {
    const AttemptCase& c = GetParam();
    IsiConnectionParams params;
    isiInitConnectionParams(&params);
    params.attributes.retryDelay = 7;
    std::atomic<int> stop{0};
    std::vector<unsigned> delays;
    params.attributes.sleeper = [&](unsigned long ms) {
        delays.push_back(unsigned(ms));
        if (c.stopAtDelay != 0 && int(delays.size()) == c.stopAtDelay)
            stop = 1;
    };
    size_t next = 0;
    int refusals = 0;
    std::vector<uint32_t> retries;
    const std::atomic<int>* cancelSeen = nullptr;
    auto attempt = [&](const IsiConnectionParams& own, int& error) {
        retries.push_back(own.attributes.retry);
        cancelSeen = own.cancel;
        if (next >= c.failures.size())
            return true;
        error = c.failures[next++];
        refusals += error == ISI_EREFUSED;
        return false;
    };
    std::function<bool(int)> worthAnother;
    if (c.refusalsAllowed >= 0)
        worthAnother = [&](int) { return refusals < c.refusalsAllowed; };

    const IsiAttempts outcome =
        isiConnectWithAttempts(params, c.maxAttempts, &stop, attempt, worthAnother);

    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.made, c.made);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(delays, c.delays);
    EXPECT_EQ(retries, std::vector<uint32_t>(size_t(c.made), c.retry));
    EXPECT_EQ(cancelSeen, &stop);
}

const AttemptCase kAttemptCases[] = {
    {"FirstSucceeds", 3, {}, -1, 0, true, 1, 0, {}, 0},
    {"ThirdSucceeds", 3, {ECONNREFUSED, ECONNREFUSED}, -1, 0, true, 3, 0, {7, 7}, 0},
    {"BoundReached",
     3,
     {ECONNREFUSED, ETIMEDOUT, ECONNREFUSED, ECONNREFUSED},
     -1,
     0,
     false,
     3,
     ECONNREFUSED,
     {7, 7},
     0},
    {"BrokenAfterHandshakeIsRetried", 2, {EPIPE}, -1, 0, true, 2, 0, {7}, 0},
    {"CancelledEndsAtOnce", 5, {ECANCELED}, -1, 0, false, 1, ECANCELED, {}, 0},
    {"MalformedAnswerIsNotRetried", 5, {EPROTO}, -1, 0, false, 1, EPROTO, {}, 0},
    {"StopDuringADelay",
     5,
     {ECONNREFUSED, ECONNREFUSED, ECONNREFUSED},
     -1,
     2,
     false,
     2,
     ECONNREFUSED,
     {7, 7},
     0},
    // Without a bound the client retries a refusing server itself; what it gives back is tried
    // again here for as long as the rules allow.
    {"UnboundedLeavesTheClientRetrying",
     0,
     {EPIPE, EPIPE, EPIPE},
     -1,
     0,
     true,
     4,
     0,
     {7, 7, 7},
     IACP_DEF_RETRY},
    {"UnboundedRefusalsEndByTheCallersRule",
     0,
     {ISI_EREFUSED, ISI_EREFUSED, ISI_EREFUSED, ISI_EREFUSED},
     2,
     0,
     false,
     2,
     ISI_EREFUSED,
     {7},
     IACP_DEF_RETRY},
    {"BoundedRefusalsCountAsAttempts",
     2,
     {ISI_EREFUSED, ISI_EREFUSED},
     -1,
     0,
     false,
     2,
     ISI_EREFUSED,
     {7},
     0},
};

INSTANTIATE_TEST_SUITE_P(Rules, IsiAttemptsTest, ::testing::ValuesIn(kAttemptCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
