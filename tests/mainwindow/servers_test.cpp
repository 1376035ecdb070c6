// The server list: reading "IDA SERVERS", the default server, edit mode with its checks, and
// what reaches the settings file.
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// "name host port protocol" of each row, top to bottom.
QStringList rows(ParvaneDlg& w) {
    QStringList out;
    for (int row = 0; row < w.servers->rowCount(); ++row) {
        const ServerRecord r = w.recordOfRow(row);
        out.append(QStringLiteral("%1 %2 %3 %4").arg(r.name, r.host).arg(r.port).arg(r.protocol));
    }
    return out;
}

// The texts shown in each row.
QStringList shown(ParvaneDlg& w) {
    QStringList out;
    for (int row = 0; row < w.servers->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells.append(w.servers->item(row, column)->text());
        out.append(cells.join(' '));
    }
    return out;
}

QStringList serverKeys(int count) {
    QStringList out;
    for (int n = 1; n <= count; ++n) {
        const QString key = QStringLiteral("server%1").arg(n);
        out << key + "_name" << key << key + "_port" << key + "_protocol" << key + "_network";
    }
    return out;
}

void clickEdit(ParvaneDlg& w) {
    QTest::mouseClick(w.editServ, Qt::LeftButton);
}

// Commits a cell as the operator's edit does.
void editCell(ParvaneDlg& w, int row, int column, const QString& text) {
    w.servers->item(row, column)->setText(text);
}

TEST_F(MainWindowTest, TheListEndsAtTheFirstMissingNumberAndTheFullSaveDropsTheRest) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "B", "beta", 2, 1) + serverLines(4, "D", "delta", 4, 0));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0", "B beta 2 1"}));
    EXPECT_EQ(shown(w), QStringList({"A alpha 1 ISI", "B beta 2 XFER"}));
    EXPECT_EQ(w.servers->currentRow(), 0);
    closeWindow();
    const IniSection list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.keys(), serverKeys(2));
    EXPECT_EQ(list.value("server2_protocol"), "1");
}

TEST_F(MainWindowTest, TheSameServerListedTwiceGivesOneRowTheFirstRead) {
    writeIni(listHeader("alpha") + serverLines(1, "first", "alpha", 5, 0) +
             serverLines(2, "second", "alpha", 5, 0) + serverLines(3, "xfer", "alpha", 5, 1));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"first alpha 5 0", "xfer alpha 5 1"}));
}

TEST_F(MainWindowTest, AMissingConfiguredServerIsAddedInHostOrderAndWritten) {
    writeIni(listHeader("nowhere") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "Z", "zulu", 2, 0));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0", " localhost 39136 0", "Z zulu 2 0"}));
    EXPECT_EQ(w.servers->currentRow(), 1);
    EXPECT_EQ(w.servers->currentColumn(), 0);
    // Written at once: the rows up to the new one.
    IniSection list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.value("server2"), "localhost");
    EXPECT_EQ(list.value("server2_port"), "39136");
    EXPECT_EQ(list.value("server2_protocol"), "0");
    closeWindow();
    list = section(readIni(), "IDA SERVERS");
    EXPECT_EQ(list.keys(), serverKeys(3));
    EXPECT_EQ(list.value("server3"), "zulu");
    EXPECT_EQ(section(readIni(), "-CONFIG-").value("SERVER"), "localhost");
}

TEST_F(MainWindowTest, AnEmptyListGetsTheDefaultServer) {
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({" localhost 39136 0"}));
    EXPECT_EQ(w.servers->currentRow(), 0);
    EXPECT_EQ(section(readIni(), "IDA SERVERS").keys(), serverKeys(1));
}

TEST_F(MainWindowTest, OneHostOnTwoPortsKeepsBothAndTheLowerRowBecomesCurrent) {
    writeIni(listHeader("alpha") + serverLines(1, "one", "alpha", 1, 0) +
             serverLines(2, "two", "alpha", 2, 0));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(rows(w), QStringList({"one alpha 1 0", "two alpha 2 0"}));
    EXPECT_EQ(w.servers->currentRow(), 1);
}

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
    ASSERT_EQ(rows(w), QStringList({" A 1 0", " B 0 0"}));
    EXPECT_FALSE(w.addSButton->isVisible());
    clickEdit(w);
    EXPECT_TRUE(w.addSButton->isVisible());
    EXPECT_TRUE(w.delSButton->isVisible());
    EXPECT_TRUE(w.servers->item(1, 2)->flags() & Qt::ItemIsEditable);

    QTest::mouseClick(w.addSButton, Qt::LeftButton);
    ASSERT_EQ(w.servers->rowCount(), 3);
    EXPECT_EQ(w.servers->currentRow(), 0); // before the first row with a host
    EXPECT_EQ(w.servers->currentColumn(), 1);
    editCell(w, 0, 1, "A");
    editCell(w, 0, 2, "1");
    ASSERT_EQ(rows(w), QStringList({" A 1 0", " A 1 0", " B 0 0"}));

    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({" A 1 0"}));
    EXPECT_FALSE(w.addSButton->isVisible());
    EXPECT_FALSE(w.servers->item(0, 1)->flags() & Qt::ItemIsEditable);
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
    QTest::mouseClick(w.addSButton, Qt::LeftButton);
    ASSERT_EQ(w.servers->rowCount(), 2);
    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0"}));
    for (const auto& m : prompts_.messages)
        ADD_FAILURE() << "message: " << m.text.toStdString();
}

TEST_F(MainWindowTest, TheProtocolBoxInEditModeSetsTheRowsProtocol) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "B", "beta", 2, 0));
    ParvaneDlg& w = openWindow();
    clickEdit(w);
    w.servers->setCurrentCell(1, 3);
    auto* box = qobject_cast<QComboBox*>(w.servers->cellWidget(1, 3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "ISI");
    box->setCurrentIndex(1);
    EXPECT_EQ(w.servers->item(1, 3)->text(), "XFER");
    w.servers->setCurrentCell(0, 0);
    EXPECT_EQ(w.servers->cellWidget(1, 3), nullptr);
    clickEdit(w);
    EXPECT_EQ(rows(w), QStringList({"A alpha 1 0", "B beta 2 1"}));
    EXPECT_EQ(section(readIni(), "IDA SERVERS").value("server2_protocol"), "1");
    EXPECT_TRUE(prompts_.messages.empty());
}

} // namespace
