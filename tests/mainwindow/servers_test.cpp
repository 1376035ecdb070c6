// The server list: reading "IDA SERVERS", the default server, edit mode with its checks, and
// what reaches the settings file.
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// "name host port protocol" of each row, top to bottom.
QStringList rows(ParvaneDlg& w) {
    QStringList out;
    for (int row = 0; row < ui(w).servers->rowCount(); ++row) {
        // An empty name leaves a leading space, as in " localhost 39136 0". The protocol is the
        // record's number, where shown() gives the cell's word for it.
        const ServerRecord r = w.recordOfRow(row);
        out.append(QStringLiteral("%1 %2 %3 %4").arg(r.name, r.host).arg(r.port).arg(r.protocol));
    }
    return out;
}

// The texts shown in each row.
QStringList shown(ParvaneDlg& w) {
    QStringList out;
    for (int row = 0; row < ui(w).servers->rowCount(); ++row) {
        QStringList cells;
        // Columns 0 to 3 only: the network code in column 4 is left out, so the expected lines
        // need not name it.
        for (int column = 0; column < 4; ++column)
            cells.append(ui(w).servers->item(row, column)->text());
        out.append(cells.join(' '));
    }
    return out;
}

// The keys that servers 1 to `count` take in the file, in file order. Comparing them with a
// section's keys() checks the order too, and that no server with a higher number is left behind.
QStringList serverKeys(int count) {
    QStringList out;
    for (int n = 1; n <= count; ++n) {
        const QString key = QStringLiteral("server%1").arg(n);
        out << key + "_name" << key << key + "_port" << key + "_protocol" << key + "_network";
    }
    return out;
}

// The same button turns edit mode on and off, so a second call leaves the mode, which is when the
// rows are checked and saved.
void clickEdit(ParvaneDlg& w) {
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);
}

// Commits a cell as the operator's edit does.
void editCell(ParvaneDlg& w, int row, int column, const QString& text) {
    // The text is set on the item itself, so no editor is needed and what an editor would do with
    // the keys is not exercised; typeIntoCell goes that way.
    ui(w).servers->item(row, column)->setText(text);
}

// The view makes its cell editors children of its viewport. A closed editor is hidden first and
// deleted later from the event loop, so only a visible one counts as open. Null when there is
// none.
QLineEdit* openEditor(const ParvaneDlg& w) {
    for (QLineEdit* e : ui(w).servers->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Types into a cell in edit mode as the operator does: making the cell current opens its editor
// (F2 opens it on the cell that is current already), whose text is replaced by `text` and
// committed with Enter.
void typeIntoCell(ParvaneDlg& w, int row, int column, const QString& text) {
    ui(w).servers->setCurrentCell(row, column);
    if (!openEditor(w))
        QTest::keyClick(ui(w).servers, Qt::Key_F2);
    QLineEdit* editor = openEditor(w);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_NE(editor, nullptr) << "no editor opened on cell " << row << "," << column;
    editor->selectAll();
    // Clearing with a key of its own matters for an empty `text`: keyClicks then sends nothing,
    // and Enter would commit the old text again.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's text in a queued call
}

// Number 3 is missing, so reading stops after server2 and "D" never becomes a row. Closing writes
// the rows alone, and server4 is gone from the file.
TEST_F(MainWindowTest, TheListEndsAtTheFirstMissingNumberAndTheFullSaveDropsTheRest) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "B", "beta", 2, 1) + serverLines(4, "D", "delta", 4, 0));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0", "B beta 2 1"}));
    EXPECT_EQ(shown(w), QStringList({"A alpha 1 ISI", "B beta 2 XFER"}));
    EXPECT_EQ(ui(w).servers->currentRow(), 0);
    closeWindow();
    const IniSection list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.keys(), serverKeys(2));
    EXPECT_EQ(list.value("server2_protocol"), "1");
}

// Host, port and protocol together tell servers apart, and the name does not count: "second"
// repeats alpha 5 0 and is dropped, while "xfer" differs by its protocol and stays.
TEST_F(MainWindowTest, TheSameServerListedTwiceGivesOneRowTheFirstRead) {
    writeIni(listHeader("alpha") + serverLines(1, "first", "alpha", 5, 0) +
             serverLines(2, "second", "alpha", 5, 0) + serverLines(3, "xfer", "alpha", 5, 1));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"first alpha 5 0", "xfer alpha 5 1"}));
}

// No row has the host "nowhere". What is added is the default server, localhost 39136 with
// protocol 0, and it goes between alpha and zulu because the hosts are in order.
TEST_F(MainWindowTest, AMissingConfiguredServerIsAddedInHostOrderAndWritten) {
    writeIni(listHeader("nowhere") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "Z", "zulu", 2, 0));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0", " localhost 39136 0", "Z zulu 2 0"}));
    EXPECT_EQ(ui(w).servers->currentRow(), 1);
    EXPECT_EQ(ui(w).servers->currentColumn(), 0);
    // Written at once: the rows up to the new one.
    IniSection list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.value("server2"), "localhost");
    EXPECT_EQ(list.value("server2_port"), "39136");
    EXPECT_EQ(list.value("server2_protocol"), "0");
    closeWindow();
    list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.keys(), serverKeys(3));
    // zulu was server2 in the file the test wrote; the row put in before it moves it to number 3.
    EXPECT_EQ(list.value("server3"), "zulu");
    EXPECT_EQ(section(readIni(), "-CONFIG-").value("SERVER"), "localhost");
}

TEST_F(MainWindowTest, AnEmptyListGetsTheDefaultServer) {
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({" localhost 39136 0"}));
    EXPECT_EQ(ui(w).servers->currentRow(), 0);
    // Read while the window is still open: the default server is written at the start, not first
    // at shutdown.
    EXPECT_EQ(section(readIni(), "IDA SERVERS").keys(), serverKeys(1));
}

// A file of an older version names the current server by its host alone.
TEST_F(MainWindowTest, OneHostOnTwoPortsKeepsBothAndTheHostAloneStartsOnTheFirst) {
    writeIni(listHeader("alpha") + serverLines(1, "one", "alpha", 1, 0) +
             serverLines(2, "two", "alpha", 2, 0));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"one alpha 1 0", "two alpha 2 0"}));
    EXPECT_EQ(ui(w).servers->currentRow(), 0);
}

// The operator picks one of two servers on one host; the next start opens on it, also when the
// ports have changed meanwhile (as the demo's do with every run).
class StartServer : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Replaces the server list but carries over the -CONFIG- entries the last session left, since
    // they hold the choice under test. Before the first session there are none, and SERVER alone
    // is given. The third server shares the first one's port on another host, so a port by itself
    // does not single out a row.
    void writeList(int firstPort, int secondPort) {
        QStringList config = {"[-CONFIG-]"};
        for (const auto& [key, value] : section(readIni(), "-CONFIG-").entries)
            config.append(key + "=" + value);
        if (config.size() == 1)
            config.append("SERVER=127.0.0.1");
        writeIni(config + QStringList{"[IDA SERVERS]"} +
                 serverLines(1, "static", "127.0.0.1", firstPort, 0) +
                 serverLines(2, "live", "127.0.0.1", secondPort, 0) +
                 serverLines(3, "other", "127.0.0.2", firstPort, 0));
    }

    // Ports that refuse: each change of server queries one, in vain.
    testsupport::ClosedPort ports_[3];
};

TEST_P(StartServer, TheRowChosenLastIsCurrentAtTheNextStart) {
    const int chosen = GetParam();
    writeList(ports_[0].port(), ports_[1].port());
    {
        ParvaneDlg& w = openWindow();
        ASSERT_EQ(ui(w).servers->currentRow(), 0);
        QTableWidget* table = ui(w).servers;
        // Another row first, so that the chosen one is a change of server whichever it is.
        for (const int row : {2, chosen}) {
            // A click in the middle of the cell takes the operator's way through the view, where
            // setCurrentCell would skip the mouse handling.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualItemRect(table->item(row, 0)).center());
            ASSERT_EQ(table->currentRow(), row);
        }
        closeWindow();
    }
    const IniSection config = section(readIni(), "-CONFIG-");
    EXPECT_EQ(config.value("SERVER"), "127.0.0.1");
    EXPECT_EQ(config.value("SERVER_NAME"), chosen == 0 ? "static" : "live");
    EXPECT_EQ(config.value("SERVER_PORT"), QString::number(ports_[chosen].port()));
    // The same ports again, then swapped, then a new one for each (as the demo's change).
    const std::pair<int, int> runs[] = {{ports_[0].port(), ports_[1].port()},
                                        {ports_[1].port(), ports_[0].port()},
                                        {ports_[2].port(), ports_[0].port()}};
    // The swapped ports are the telling run. With row 0 chosen, the first session saved "static"
    // and the port ports_[0]; now "live" has that port and "static" has ports_[1], yet row 0 must
    // be current, so the name outweighs the port. Each run starts from the -CONFIG- section that
    // the run before it saved, so their order matters.
    for (const auto& [first, second] : runs) {
        writeList(first, second);
        ParvaneDlg& w = openWindow();
        EXPECT_EQ(ui(w).servers->currentRow(), chosen) << "ports " << first << ", " << second;
        closeWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StartServer, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "First" : "Second"; });

// The shown word cannot be turned back into the number: 7 reads "ISI" like 0 does. The record must
// carry the number itself, or a save would change it to 0.
TEST_F(MainWindowTest, AnUnknownProtocolShowsAsIsiAndIsKept) {
    writeIni(listHeader("alpha") + serverLines(1, "odd", "alpha", 1, 7));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(shown(w), QStringList({"odd alpha 1 ISI"}));
    EXPECT_EQ(w.recordOfRow(0).protocol, 7); // the record keeps it
    closeWindow();
    EXPECT_EQ(section(readIni(), "IDA SERVERS").value("server1_protocol"), "7");
}

TEST_F(MainWindowTest, LeavingEditModeDropsInvalidRowsAndDuplicatesWithOneMessage) {
    writeIni(listHeader("A") + serverLines(1, "", "A", 1, 0) + serverLines(2, "", "B", 0, 0));
    ParvaneDlg& w = openWindow();
    // A port of 0 is accepted when the file is read; such a row is dropped only when edit mode is
    // left.
    ASSERT_EQ(rows(w), QStringList({" A 1 0", " B 0 0"}));
    EXPECT_FALSE(ui(w).addSButton->isVisible());
    clickEdit(w);
    EXPECT_TRUE(ui(w).addSButton->isVisible());
    EXPECT_TRUE(ui(w).delSButton->isVisible());
    EXPECT_TRUE(ui(w).servers->item(1, 2)->flags() & Qt::ItemIsEditable);

    QTest::mouseClick(ui(w).addSButton, Qt::LeftButton);
    ASSERT_EQ(ui(w).servers->rowCount(), 3);
    EXPECT_EQ(ui(w).servers->currentRow(), 0); // before the first row with a host
    EXPECT_EQ(ui(w).servers->currentColumn(), 1);
    // With host and port filled in, the new row equals the old A row, as the name and protocol are
    // the same already. The list now holds one duplicate and one invalid row.
    editCell(w, 0, 1, "A");
    editCell(w, 0, 2, "1");
    ASSERT_EQ(rows(w), QStringList({" A 1 0", " A 1 0", " B 0 0"}));

    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({" A 1 0"}));
    EXPECT_FALSE(ui(w).addSButton->isVisible());
    EXPECT_FALSE(ui(w).servers->item(0, 1)->flags() & Qt::ItemIsEditable);
    // Two rows went but there is one message, and it speaks of the duplicate only: the row with
    // port 0 is dropped without a word.
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts_.messages[0].title, "Parvane");
    EXPECT_EQ(prompts_.messages[0].text, "Identical servers found. Only one copy is left");
    EXPECT_EQ(section(readIni(), "IDA SERVERS").keys(), serverKeys(1));
}

TEST_F(MainWindowTest, AnAddedRowLeftWithoutAHostIsRemovedSilently) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0));
    ParvaneDlg& w = openWindow();
    clickEdit(w);
    QTest::mouseClick(ui(w).addSButton, Qt::LeftButton);
    ASSERT_EQ(ui(w).servers->rowCount(), 2);
    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0"}));
    // A loop in place of a check for an empty list, so that a failure prints the text of each
    // unexpected message.
    for (const auto& m : prompts_.messages)
        ADD_FAILURE() << "message: " << m.text.toStdString();
}

// A new row offers the default port: a server typed with its host alone is kept with it.
TEST_F(MainWindowTest, AnAddedRowGetsTheDefaultPort) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0));
    ParvaneDlg& w = openWindow();
    clickEdit(w);
    QTest::mouseClick(ui(w).addSButton, Qt::LeftButton);
    ASSERT_EQ(ui(w).servers->rowCount(), 2);
    // Adding makes the new row current, which is how the test finds it without assuming a
    // position.
    const int added = ui(w).servers->currentRow();
    EXPECT_EQ(ui(w).servers->item(added, 2)->text(), "39136");
    editCell(w, added, 1, "gamma");
    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({" gamma 39136 0", "A alpha 1 0"}));
    EXPECT_EQ(section(readIni(), "IDA SERVERS").value("server1_port"), "39136");
}

// The protocol cell holds a combo box only while it is the current cell in edit mode. A choice
// reaches the item's text at once, and moving to another cell takes the box away again.
TEST_F(MainWindowTest, TheProtocolBoxInEditModeSetsTheRowsProtocol) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "B", "beta", 2, 0));
    ParvaneDlg& w = openWindow();
    clickEdit(w);
    ui(w).servers->setCurrentCell(1, 3);
    auto* box = qobject_cast<QComboBox*>(ui(w).servers->cellWidget(1, 3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "ISI");
    // The box's index matches the protocol number here: entry 1 is XFER, saved below as "1".
    box->setCurrentIndex(1);
    EXPECT_EQ(ui(w).servers->item(1, 3)->text(), "XFER");
    ui(w).servers->setCurrentCell(0, 0);
    EXPECT_EQ(ui(w).servers->cellWidget(1, 3), nullptr);
    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0", "B beta 2 1"}));
    EXPECT_EQ(section(readIni(), "IDA SERVERS").value("server2_protocol"), "1");
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(MainWindowTest, TheNetworkColumnTakesACodeInEditModeAndRefusesAnyOther) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "B", "beta", 2, 0) + QStringList{"server2_network=IU"});
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(headerTexts(ui(w).servers).value(4), "Network");
    EXPECT_EQ(columnTexts(ui(w).servers, 4), QStringList({"XX", "IU"})); // XX: written before codes
    clickEdit(w);
    typeIntoCell(w, 0, 4, "G1");
    EXPECT_EQ(w.recordOfRow(0).network, "G1");
    EXPECT_TRUE(prompts_.messages.empty());

    // One case for each rule: too long, small letters (not raised to capitals), a character that
    // is neither letter nor digit, empty, and a leading space, which is not trimmed away to leave
    // a valid "I".
    const char* const refused[] = {"ABC", "iu", "I-", "", " I"};
    for (const char* typed : refused) {
        // Counted anew in each pass, so that every refusal must bring exactly one message.
        const size_t before = prompts_.messages.size();
        typeIntoCell(w, 1, 4, QString::fromUtf8(typed));
        // The cell falls back to the last accepted code, and the record never takes the refused
        // one.
        EXPECT_EQ(ui(w).servers->item(1, 4)->text(), "IU") << typed;
        EXPECT_EQ(w.recordOfRow(1).network, "IU") << typed;
        ASSERT_EQ(prompts_.messages.size(), before + 1) << typed;
        const auto& message = prompts_.messages.back();
        EXPECT_EQ(message.icon, QMessageBox::Warning);
        EXPECT_EQ(message.title, "Parvane");
        EXPECT_EQ(message.text, QStringLiteral("The network code \"%1\" is refused: it must be one "
                                               "or two characters, each a capital letter A-Z or "
                                               "a digit 0-9.")
                                    .arg(QString::fromUtf8(typed)));
    }
    clickEdit(w);
    // Read after edit mode is left but before the window closes: the accepted G1 is in the file by
    // then, and the refused texts left IU as it was.
    const IniSection list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.value("server1_network"), "G1");
    EXPECT_EQ(list.value("server2_network"), "IU");
}

} // namespace
