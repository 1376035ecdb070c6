// A failed query of the catalogue: the window's message, with a second line that names the
// server, the cause in words and the connection attempts made.
#include "MainWindowFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// A way for a query to fail, and the second line of the message it must produce. `name` becomes
// the suffix of the test name, so it must be unique and without spaces.
struct FailureCase {
    const char* name;
    int protocol;
    enum Target { ClosedPort, NoSuchHost, OtherProtocol } target;
    const char* line; // %1: host, %2: port
};

// googletest finds this overload by the argument's type and prints the name; otherwise it would
// dump the bytes of the structure.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryFailure : public MainWindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QueryFailure, TheBoxNamesTheServerTheCauseAndTheAttempts) {
    const FailureCase& c = GetParam();
    QString host = "127.0.0.1";
    // The closed port serves two of the targets: it refuses the connection for ClosedPort, and for
    // NoSuchHost it does not matter, since the name fails to resolve first.
    int port = closedPort();
    // The top-level domain .invalid is reserved and does not resolve, so the case does not depend
    // on the network of the machine.
    if (c.target == FailureCase::NoSuchHost)
        host = "parvane-no-such-host.invalid";
    // Starts the simulator of the opposite protocol: the connection succeeds and the failure comes
    // from the reply.
    if (c.target == FailureCase::OtherProtocol)
        port = startServer(c.protocol == PROTOCOL_ISI ? Xfer : Isi);
    writeIni(listHeader(host) + serverLines(1, "s", host, port, c.protocol));
    // A saved catalogue fills the tables first, so that the empty tables below show that the
    // failed query cleared them. A cancelled query, by contrast, leaves them as they were.
    writeCatalogue({{"KBS*", "BHZ*", "LHZ"}});
    ParvaneDlg& w = openWindow();
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);

    // One box for the whole query, however many attempts it took.
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts_.messages[0].title, "Parvane");
    // The host fills %1 and the port %2, so the order of the two arg calls matters. A refused
    // connection is tried three times; an unknown host or a malformed reply ends the query after
    // one attempt.
    EXPECT_EQ(prompts_.messages[0].text, "Load Config from NRTS server error\n" +
                                             QString::fromUtf8(c.line).arg(host).arg(port));
    EXPECT_EQ(ui(w).IDC_STA->rowCount(), 0);
    EXPECT_EQ(ui(w).IDC_CHAN->rowCount(), 0);
    EXPECT_TRUE(w.catalogue().stations.isEmpty());
    EXPECT_EQ(w.countSelectedChannels(), 0);
    EXPECT_EQ(w.findChild<QLabel*>("catalogueStatus")->text(), "No catalogue");
}

// clang-format off
const FailureCase kFailures[] = {
    {"IsiRefused", PROTOCOL_ISI, FailureCase::ClosedPort,
     "%1:%2 (ISI): connection refused, 3 attempts"},
    {"XferRefused", PROTOCOL_XFER, FailureCase::ClosedPort,
     "%1:%2 (XFER): connection refused, 3 attempts"},
    {"IsiUnknownHost", PROTOCOL_ISI, FailureCase::NoSuchHost,
     "%1:%2 (ISI): the host name could not be resolved, 1 attempt"},
    {"XferUnknownHost", PROTOCOL_XFER, FailureCase::NoSuchHost,
     "%1:%2 (XFER): the host name could not be resolved, 1 attempt"},
    // The server of the other protocol closes the link on the first bytes it cannot read.
    // The answer of the other protocol is named as parvane-cli names it.
    {"IsiAtAnXferServer", PROTOCOL_ISI, FailureCase::OtherProtocol,
     "%1:%2 (ISI): a malformed reply (Protocol wrong type for socket), 1 attempt; it may be an "
     "XFER server: choose XFER in its Protocol column"},
    {"XferAtAnIsiServer", PROTOCOL_XFER, FailureCase::OtherProtocol,
     "%1:%2 (XFER): a malformed reply (message too large to receive), 1 attempt; it may be an "
     "ISI server: choose ISI in its Protocol column"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Causes, QueryFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The same message in Russian, with the count of attempts in its Russian form.
TEST_F(MainWindowTest, TheFailureLineSpeaksRussian) {
    // A refused connection gives three attempts, and Russian uses the form "3 попытки" for that
    // number, where 1 and 5 need other forms.
    const int port = closedPort();
    // The header is written out here because it must also hold LANG=1 in the configuration
    // section, before the server list begins.
    writeIni(QStringList{"[-CONFIG-]", "SERVER=127.0.0.1", "LANG=1", "[IDA SERVERS]"} +
             serverLines(1, "s", "127.0.0.1", port, PROTOCOL_ISI));
    ParvaneDlg& w = openWindow();
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text,
              QStringLiteral("Ошибка при загрузке конфигурации с NRTS-сервера\n"
                             "127.0.0.1:%1 (ISI): в соединении отказано, 3 попытки")
                  .arg(port));
    // The status line has to follow the interface language in the empty state too.
    EXPECT_EQ(w.findChild<QLabel*>("catalogueStatus")->text(), "Каталог не загружен");
}

// An ISI query of an XFER server in Russian: the system's reason and the hint in Russian too.
TEST_F(MainWindowTest, TheOtherProtocolHintSpeaksRussian) {
    const int port = startServer(Xfer);
    writeIni(QStringList{"[-CONFIG-]", "SERVER=127.0.0.1", "LANG=1", "[IDA SERVERS]"} +
             serverLines(1, "s", "127.0.0.1", port, PROTOCOL_ISI));
    ParvaneDlg& w = openWindow();
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(
        prompts_.messages[0].text,
        QStringLiteral("Ошибка при загрузке конфигурации с NRTS-сервера\n"
                       "127.0.0.1:%1 (ISI): искажённый ответ сервера (Неподдерживаемый тип "
                       "протокола для сокета), 1 попытка; возможно, это сервер XFER: выберите "
                       "XFER в столбце «Протокол»")
            .arg(port));
}

} // namespace
