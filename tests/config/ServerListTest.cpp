// The server list in section "IDA SERVERS": its order, the same server read twice, the network
// code of each server, what a full or partial save leaves in the file, and the row the window
// starts on.

#include "config/ServerList.h"
#include "settings/QNSettings.h"
#include "tests/support/SettingsTestFile.h"

#include <gtest/gtest.h>

namespace {

// Takes server lists through a settings file and back, and compares them as the text describe()
// makes of each row. load() and save() each open their own store, so what one test step saves is
// read from the file by the next. Rows stand in the list's own order, by host, and not in the
// order of insertion, which matters wherever a row number is expected. The tests of the network
// code and of the starting row use no file.
class ServerListFile : public SettingsTestFile {
protected:
    ServerList load() const {
        QNSettings store(path(), true);
        ServerList list;
        list.load(store);
        return list;
    }

    void save(const ServerList& list, int last) const {
        QNSettings store(path());
        list.save(store, last);
    }
};

// "name host port protocol network" of each record.
QStringList describe(const ServerList& list) {
    QStringList out;
    for (int row = 0; row < list.size(); ++row) {
        const ServerRecord& r = list.at(row);
        // The protocol prints as its number, 0 for ISI and 1 for XFER, and an empty name leaves a
        // leading blank, as in " a 39136 0 XX".
        out.append(QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.name, r.host)
                       .arg(r.port)
                       .arg(r.protocol)
                       .arg(r.network));
    }
    return out;
}

TEST(NetworkCode, OneOrTwoCapitalsOrDigits) {
    // The near misses matter most here: É and Я are capitals outside A to Z, and "I\n" would pass
    // a pattern closed with $, which also matches before a final newline.
    const struct {
        const char* code;
        bool valid;
    } cases[] = {
        {"XX", true},  {"I", true},    {"IU", true},  {"G1", true},  {"99", true},
        {"", false},   {"ABC", false}, {"iu", false}, {"I-", false}, {" I", false},
        {"I ", false}, {"_", false},   {"É", false},  {"Я", false},  {"I\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNetworkCode(QString::fromUtf8(c.code)), c.valid) << c.code;
}

TEST_F(ServerListFile, ASavedListReadsBackWithItsNetworkCodes) {
    ServerList list;
    // Inserted against host order on purpose of the check below: obn, kbs, abc must come out as
    // abc, kbs, obn.
    list.insert({QString::fromUtf8("Обнинск"), "obn.example", 39136, PROTOCOL_ISI, "II"});
    list.insert({"Kabul", "kbs.example", 7, PROTOCOL_XFER, "9"});
    list.insert({"", "abc.example", 1, 5}); // default network, unknown protocol kept
    save(list, -1);
    const QStringList expected = {" abc.example 1 5 XX", "Kabul kbs.example 7 1 9",
                                  QString::fromUtf8("Обнинск obn.example 39136 0 II")};
    EXPECT_EQ(describe(list), expected);
    EXPECT_EQ(describe(load()), expected);
    // The bytes are compared too, since a fault shared by load and save would cancel out in the
    // round trip. The Cyrillic name is stored with one byte for each of its seven letters; UTF-8
    // would take fourteen.
    EXPECT_EQ(readFile(), QByteArray("[IDA SERVERS]\r\n"
                                     "server1_name=\r\nserver1=abc.example\r\nserver1_port=1\r\n"
                                     "server1_protocol=5\r\nserver1_network=XX\r\n"
                                     "server2_name=Kabul\r\nserver2=kbs.example\r\n"
                                     "server2_port=7\r\nserver2_protocol=1\r\n"
                                     "server2_network=9\r\n"
                                     "server3_name=\xce\xe1\xed\xe8\xed\xf1\xea\r\n"
                                     "server3=obn.example\r\nserver3_port=39136\r\n"
                                     "server3_protocol=0\r\nserver3_network=II\r\n"));
}

// A file written before servers had network codes, or a code written by hand that the list
// does not keep, gives the default code; the next save writes it.
TEST_F(ServerListFile, AMissingOrUnusableNetworkCodeIsXX) {
    writeFile("[IDA SERVERS]\r\n"
              "server1=a\r\n"
              "server2=b\r\nserver2_network=iu\r\n"
              "server3=c\r\nserver3_network=ABC\r\n"
              "server4=d\r\nserver4_network=\r\n"
              "server5=e\r\nserver5_network=G1\r\n");
    // The first four rows cover a code that is missing, in lower case, too long and empty; G1
    // shows that a usable one is kept. Name, port and protocol are left out as well and read as
    // "", 39136 and 0.
    const ServerList list = load();
    EXPECT_EQ(describe(list), QStringList({" a 39136 0 XX", " b 39136 0 XX", " c 39136 0 XX",
                                           " d 39136 0 XX", " e 39136 0 G1"}));
}

TEST_F(ServerListFile, HostOrderTheFirstOfTheSameServerAndTheEndOfTheList) {
    // The second alpha has the host, port and protocol of the first, so it is dropped although its
    // name and network differ; port 2 makes the fourth entry a server of its own. Reading ends at
    // the first number missing, 5, so server6 is not reached. Rows of one host keep the order they
    // were read in: 39136 stays before 2.
    writeFile("[IDA SERVERS]\r\n"
              "server1=zulu\r\nserver1_name=Z\r\n"
              "server2=alpha\r\nserver2_name=first\r\nserver2_network=AA\r\n"
              "server3=alpha\r\nserver3_name=second\r\nserver3_network=BB\r\n"
              "server4=alpha\r\nserver4_name=other port\r\nserver4_port=2\r\n"
              "server6=beyond\r\n");
    EXPECT_EQ(describe(load()), QStringList({"first alpha 39136 0 AA", "other port alpha 2 0 XX",
                                             "Z zulu 39136 0 XX"}));
}

TEST_F(ServerListFile, APartialSaveKeepsTheRestAndAFullSaveEmptiesTheSection) {
    writeFile("[IDA SERVERS]\r\nserver1=old1\r\nserver2=old2\r\nserver3=old3\r\n");
    ServerList list;
    list.insert({"", "new", 1, PROTOCOL_ISI, "NW"});
    list.insert({"", "next", 2, PROTOCOL_ISI});

    save(list, 2); // not below the size: nothing
    EXPECT_EQ(readFile(), QByteArray("[IDA SERVERS]\r\nserver1=old1\r\nserver2=old2\r\n"
                                     "server3=old3\r\n"));
    // The second argument is a row index: 0 writes the first row over server1 and leaves server2
    // and server3 as they were.
    save(list, 0);
    EXPECT_EQ(describe(load()),
              QStringList({" new 1 0 NW", " old2 39136 0 XX", " old3 39136 0 XX"}));
    // -1 saves the whole list and clears the section first; otherwise old3 would still follow the
    // two new rows.
    save(list, -1);
    EXPECT_EQ(describe(load()), QStringList({" new 1 0 NW", " next 2 0 XX"}));
    // Looks at the raw text because load() stops at the first missing number and would not show an
    // entry left behind it.
    EXPECT_FALSE(readFile().contains("old"));
}

// The demo's list: two ISI servers on one host (the static one first, as run.sh lists it), an
// unnamed third on it, and an XFER server on another host.
ServerList demoList() {
    // The XFER server goes in second but ends up last, as its host sorts after 127.0.0.1. The rows
    // are then 0 for port 1000, 1 for 3000, 2 for 4000 and 3 for 2000.
    ServerList list;
    list.insert({"Simulated ISI", "127.0.0.1", 1000, PROTOCOL_ISI});
    list.insert({"Simulated XFER", "localhost", 2000, PROTOCOL_XFER});
    list.insert({"Simulated ISI, live", "127.0.0.1", 3000, PROTOCOL_ISI});
    list.insert({"", "127.0.0.1", 4000, PROTOCOL_ISI});
    return list;
}

struct StartCase {
    const char* what;
    ServerChoice choice;
    int row;
};

const StartCase kStartCases[] = {
    {"a file of an older version names the host only: its first row", {"127.0.0.1", {}, {}}, 0},
    {"the name tells the rows of one host apart", {"127.0.0.1", "Simulated ISI, live", {}}, 1},
    {"the name counts before the port (the demo's ports change with every run)",
     {"127.0.0.1", "Simulated ISI, live", 1000},
     1},
    {"the first row of the name and port", {"127.0.0.1", "Simulated ISI", 1000}, 0},
    {"an empty name is the unnamed row's", {"127.0.0.1", "", {}}, 2},
    {"a renamed server is found by its port", {"127.0.0.1", "Renamed", 4000}, 2},
    {"a name and a port no row has: the first row of the host", {"127.0.0.1", "Gone", 9}, 0},
    {"another host's name does not count", {"127.0.0.1", "Simulated XFER", 2000}, 0},
    {"the host alone of the other host", {"localhost", {}, {}}, 3},
    {"no row of that host", {"nowhere", "Simulated ISI", 1000}, -1},
    {"hosts compare exactly", {"127.0.0.1 ", {}, {}}, -1},
};

TEST(ServerListStart, TheRowChosenLastIsFoundByHostThenNameThenPort) {
    const ServerList list = demoList();
    // The order is asserted first, because every row number in the cases depends on it.
    ASSERT_EQ(
        describe(list),
        QStringList({"Simulated ISI 127.0.0.1 1000 0 XX", "Simulated ISI, live 127.0.0.1 3000 0 XX",
                     " 127.0.0.1 4000 0 XX", "Simulated XFER localhost 2000 1 XX"}));
    for (const StartCase& c : kStartCases)
        EXPECT_EQ(list.startRow(c.choice), c.row) << c.what;
}

} // namespace
