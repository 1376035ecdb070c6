// A server that answers every request with an alert in place of the acknowledgment: each
// refusal is a failed attempt, the attempts are bounded (also where connections are retried
// without end), and the job ends naming the alert.
#include "JobFixture.h"

namespace {

using Ending = RetrievalJob::Ending;
using nrtssim::SimIsiFault;

struct RefusalCase {
    const char* name;
    SimIsiFault::Kind kind; // kRefuse keeps the link open, kRefuseClose closes it
    uint32_t code;
    const char* text;
    int connectAttempts; // 0: the desktop program's unbounded connection attempts
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusingServer : public JobTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusingServer, EndsTheJobAfterTheAttemptsNamingTheAlert) {
    const RefusalCase c = GetParam();
    nrtssim::SimIsiOptions options;
    options.faults.assign(10, {c.kind, 0, c.code});
    startIsi(options);
    settings_.connectAttempts = c.connectAttempts;
    EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(10)), Ending::ConnectFailed);
    EXPECT_EQ(connectProblem_, RetrievalJob::ConnectProblem::Refused);
    const QString alert = QStringLiteral("alert %1 (%2)").arg(c.code).arg(c.text);
    EXPECT_EQ(errorDetail_, alert);
    EXPECT_EQ(sim_.isi()->faultedConnections().size(), 3u) << "three attempts, no more";
    EXPECT_EQ(delaysWaited().size(), 2u) << "the retry delay between the attempts";
    int said = 0;
    for (const JobMessage& m : messages())
        said += m.text == "The server refused the request: " + alert ? 1 : 0;
    EXPECT_EQ(said, 3) << "each refusal is shown";
    EXPECT_EQ(lastMessage(),
              "Initiate Data Request error: The server refused the request: " + alert);
    EXPECT_TRUE(files().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    , RefusingServer,
    ::testing::Values(
        RefusalCase{"ServerFault", SimIsiFault::kRefuse, 4, "server fault", 3},
        RefusalCase{"ServerFaultAndClose", SimIsiFault::kRefuseClose, 4, "server fault", 3},
        RefusalCase{"AccessDenied", SimIsiFault::kRefuse, 7, "access to server refused", 3},
        RefusalCase{"RequestDeniedAndClose", SimIsiFault::kRefuseClose, 8, "client request refused",
                    3},
        RefusalCase{"RequestDeniedUnbounded", SimIsiFault::kRefuse, 8, "client request refused",
                    0}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Refused after the link broke: each refusal is put to the question as a failure, and what had
// arrived is converted when the question gives up.
TEST_F(JobTest, ARefusalAfterABrokenLinkIsAFailureOfTheTransfer) {
    nrtssim::SimIsiOptions options;
    options.faults = {{SimIsiFault::kDropAfter, 2, 0}};
    for (int k = 0; k < 5; ++k)
        options.faults.push_back({SimIsiFault::kRefuse, 0, 8});
    startIsi(options);
    settings_.connectAttempts = 3;
    ScriptedQuestion question(
        {TransferQuestion::Retry, TransferQuestion::Retry, TransferQuestion::Ignore});
    question_ = &question;
    EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(60)), Ending::Done);
    EXPECT_TRUE(incomplete_);
    EXPECT_EQ(question.failures(), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(sim_.isi()->faultedConnections(), std::vector<int>({0, 1, 2, 3}));
    int said = 0;
    for (const JobMessage& m : messages())
        said += m.text == "The server refused the request: alert 8 (client request refused)";
    EXPECT_EQ(said, 3);
    const auto counts = checkedSamples(0)[kBhz.key()];
    EXPECT_EQ(counts.size(), 2u * 200u) << "the two packets that came";
}

} // namespace
