// The server the window starts on, as "-CONFIG-" keeps it: SERVER, SERVER_NAME and SERVER_PORT.

#include "config/ServerChoice.h"
#include "settings/QNSettings.h"
#include "tests/support/SettingsTestFile.h"

#include <gtest/gtest.h>

namespace {

// Checks readServerChoice() and saveServerChoice() against a settings file on disk. Each read()
// opens a store of its own, so a test sees what the file holds and not what an earlier store
// remembers.
class ServerChoiceFile : public SettingsTestFile {
protected:
    ServerChoice read() const {
        QNSettings store(path(), true);
        return readServerChoice(store);
    }
};

struct ChoiceCase {
    const char* what;
    const char* file;
    const char* host;
    // Optional, because a missing key and an empty value differ: the one gives no name, the other
    // the name "".
    std::optional<QString> name;
    std::optional<int> port;
};

const ChoiceCase kChoiceCases[] = {
    {"no file", nullptr, "localhost", {}, {}},
    {"a file of an older version", "[-CONFIG-]\r\nSERVER=127.0.0.1\r\n", "127.0.0.1", {}, {}},
    {"all three",
     "[-CONFIG-]\r\nSERVER=h\r\nSERVER_NAME=Simulated ISI, live\r\nSERVER_PORT=40001\r\n", "h",
     "Simulated ISI, live", 40001},
    {"an empty name is a name", "[-CONFIG-]\r\nSERVER=h\r\nSERVER_NAME=\r\n", "h", "", {}},
    {"a port that is no number is none",
     "[-CONFIG-]\r\nSERVER=h\r\nserver_port=4x\r\n",
     "h",
     {},
     {}},
};

TEST_F(ServerChoiceFile, ReadsWhatTheFileHolds) {
    for (const ChoiceCase& c : kChoiceCases) {
        // The row without a file must stay first: a file written for an earlier row would still be
        // there when it is read.
        if (c.file)
            writeFile(c.file);
        const ServerChoice choice = read();
        EXPECT_EQ(choice.host, c.host) << c.what;
        EXPECT_EQ(choice.name, c.name) << c.what;
        EXPECT_EQ(choice.port, c.port) << c.what;
    }
}

TEST_F(ServerChoiceFile, SavesTheNameAndPortBesideTheHost) {
    writeFile("[-CONFIG-]\r\nSERVER=127.0.0.1\r\nLANG=1\r\n");
    {
        // The block destroys the store before the file's bytes are compared, so nothing is left
        // unwritten in it.
        QNSettings store(path());
        saveServerChoice(store, {"Simulated ISI, live", "127.0.0.1", 40001, PROTOCOL_ISI});
    }
    // The keys already there keep their place, LANG included, and the new ones follow in the same
    // section. The protocol passed in is not stored.
    EXPECT_EQ(readFile(), QByteArray("[-CONFIG-]\r\nSERVER=127.0.0.1\r\nLANG=1\r\n"
                                     "SERVER_NAME=Simulated ISI, live\r\nSERVER_PORT=40001\r\n"));
    const ServerChoice choice = read();
    EXPECT_EQ(choice.name, "Simulated ISI, live");
    EXPECT_EQ(choice.port, 40001);
}

} // namespace
