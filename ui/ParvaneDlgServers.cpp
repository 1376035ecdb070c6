// The server list of the main window: the table that shows and edits the list of records (kept
// in m_servers, loaded and saved by ServerList), edit mode, and the query of the current server.
#include "ui/ParvaneDlg.h"

#include "settings/QNSettings.h"
#include "ui/ServerWaitDialog.h"
#include "ui/TableFitting.h"
#include "ui/UserPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {

// Every protocol value other than PROTOCOL_XFER is shown as ISI, so a record with an unknown
// protocol looks like an ISI server in the table.
QString protocolText(int protocol) {
    return protocol == PROTOCOL_XFER ? QStringLiteral("XFER") : QStringLiteral("ISI");
}

// Cells can always be selected. The editable flag is the mark of edit mode, and
// servers_currentCellChanged tests it before it puts a protocol box in a cell.
Qt::ItemFlags cellFlags(bool editable) {
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// The decimal number of a cell's text, 0 when it is not one.
int portOfText(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok, 10);
    // A text such as "18000x" or an empty one gives 0, which leaveEditMode takes as the sign of a
    // row to drop.
    return ok ? port : 0;
}

} // namespace

// Gives the cell at this place and makes an empty, read-only one when there is none, so callers
// may use the result without a null check. The table owns the new cell.
QTableWidgetItem* ParvaneDlg::serverItem(int row, int column) {
    QTableWidgetItem* cell = servers->item(row, column);
    if (!cell) {
        const QSignalBlocker quiet(servers); // no edit of the operator's
        cell = new QTableWidgetItem;
        cell->setFlags(cellFlags(false));
        servers->setItem(row, column, cell);
    }
    return cell;
}

ServerRecord ParvaneDlg::recordOfRow(int row) {
    // A negative row means the current row. With no current row, or a row beyond the list, the
    // caller gets a default record instead of an access out of range.
    if (row < 0)
        row = servers->currentRow();
    if (row < 0 || row >= m_servers.size())
        return ServerRecord();
    return m_servers.recordOf(row);
}

void ParvaneDlg::writeRecord(int row, const ServerRecord& record, bool editable) {
    const QSignalBlocker quiet(servers); // the texts follow the record, not the other way round
    // The order of these texts fixes the columns: 0 name, 1 host, 2 port, 3 protocol, 4 network.
    // servers_cellChanged reads them back by the same numbers.
    const QString texts[] = {record.name, record.host, QString::number(record.port),
                             protocolText(record.protocol), record.network};
    for (int column = 0; column < 5; ++column) {
        QTableWidgetItem* cell = servers->item(row, column);
        // Only a new cell gets its flags here; a cell that exists keeps the ones it has, whatever
        // `editable` says.
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setFlags(cellFlags(editable));
            servers->setItem(row, column, cell);
        }
        cell->setText(texts[column]);
    }
}

int ParvaneDlg::insertServer(const ServerRecord& record, bool save, bool editable) {
    // The list decides where the record goes, and the table row is inserted at the same index.
    // Both steps belong together, since recordOfRow and the edit slots use the table's row number
    // as index into m_servers.
    const int row = m_servers.insert(record);
    servers->insertRow(row);
    writeRecord(row, record, editable);
    if (save)
        saveServers(row);
    return row;
}

void ParvaneDlg::removeServer(int row) {
    m_servers.remove(row);
    servers->removeRow(row);
}

void ParvaneDlg::saveServers(int last) {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE));
    // A row past the end of the list writes nothing. The -1 that leaveEditMode passes gets through
    // this check even when the list is empty, so removing the last server is saved too.
    if (last >= m_servers.size())
        return;
    m_servers.save(store, last);
    saveSettings(store);
}

void ParvaneDlg::loadServers() {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE), true);
    m_servers.load(store);
    servers->setRowCount(m_servers.size());
    for (int row = 0; row < m_servers.size(); ++row)
        writeRecord(row, m_servers.at(row), false);
    fitTableColumns(servers, true);
}

void ParvaneDlg::chooseStartServer() {
    // When the list names no start row, a record is inserted and saved (a default one if no row is
    // current), so that there is a row to make current below.
    int row = m_servers.startRow(m_startServer);
    if (row < 0)
        row = insertServer(recordOfRow(-1), true, false);
    servers->setCurrentCell(row, 0);
}

// Runs one catalogue operation behind the wait dialog. `cancelled` is written on each call and is
// separate from the result, so a caller can tell the operator's cancel from a failure of the
// server.
CatalogueExchangeResult ParvaneDlg::exchange(const ServerRecord& server,
                                             CatalogueOperation operation, CNRTSINFO& work,
                                             bool* cancelled) {
    ServerWaitDialog wait(this, server, m_seams.cancelGraceMs);
    const CatalogueExchangeResult result =
        wait.run(work, operation, m_seams.exchange, m_seams.waitDialogDelayMs);
    *cancelled = wait.cancelled();
    return result;
}

ParvaneDlg::QueryOutcome ParvaneDlg::runQuery() {
    const ServerRecord server = recordOfRow(-1);
    currentServer = server;
    // The answer is loaded into a catalogue of its own, so the one on screen stays whole until the
    // outcome is known.
    CNRTSINFO fresh;
    bool cancelled = false;
    const CatalogueExchangeResult result =
        exchange(server, CatalogueOperation::Load, fresh, &cancelled);
    // Cancel is tested before the result: otherwise a cancelled query could be handled as a
    // failure below, which empties both tables.
    if (cancelled)
        return QueryOutcome::Cancelled;
    if (result.ok) {
        // A protocol other than ISI and XFER loads nothing and leaves the catalogue as it was.
        if (server.protocol == PROTOCOL_ISI || server.protocol == PROTOCOL_XFER) {
            // After the swap `fresh` holds the former stations until the function ends. The origin
            // keeps the record as it was asked, so later saves use that key even if the operator
            // edits the row or moves to another one.
            m_catalogue.stations.swap(fresh.stations);
            m_origin = {CatalogueOrigin::Server, server, QDateTime::currentDateTimeUtc()};
        }
        statusBar()->clearMessage();
        fillStationTable();
        return QueryOutcome::Loaded;
    }
    // Tables, catalogue and origin are emptied together, and the count and status are brought up
    // to date before the message opens, so the window behind it already shows the empty state.
    // With the origin reset, saveCatalogue writes nothing afterwards.
    IDC_CHAN->setRowCount(0);
    IDC_STA->setRowCount(0);
    m_catalogue.Clear();
    m_origin = CatalogueOrigin();
    updateSelectedCount();
    updateCatalogueStatus();
    userPrompts().message(this, QMessageBox::Critical, QStringLiteral("Parvane"),
                          m_texts.loadError + u'\n' + exchangeFailureText(server, result));
    return QueryOutcome::Failed;
}

bool ParvaneDlg::queryServer() {
    return runQuery() == QueryOutcome::Loaded;
}

// Asks the current server again. Unlike changeServer, it neither saves the selection beforehand
// nor restores the saved one afterwards.
void ParvaneDlg::queryButton_clicked() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    queryServer();
    QApplication::restoreOverrideCursor();
}

void ParvaneDlg::saveCatalogue(bool selectionOnly) {
    if (m_catalogue.stations.isEmpty() || m_origin.kind == CatalogueOrigin::None)
        return;
    SettingsFault fault;
    // The key is the origin's server and not the current row's. When the operator moves from row 2
    // to row 5, row 5 is already current here, while the stations still belong to the server of
    // row 2.
    m_catalogue.SaveToSettings(m_origin.server, selectionOnly, &fault);
    reportSettings(fault);
}

void ParvaneDlg::changeServer() {
    // This must come before runQuery, which replaces both the stations and the origin they are
    // saved under.
    saveCatalogue(true);
    const QueryOutcome outcome = runQuery();
    if (outcome == QueryOutcome::Cancelled) {
        // Nothing changes: the server whose catalogue is still on screen stays current.
        const int row =
            m_origin.kind == CatalogueOrigin::None ? -1 : m_servers.find(-1, -1, m_origin.server);
        if (row >= 0) {
            // Without the blocker, moving the current cell back would enter
            // servers_currentCellChanged and start another change of server.
            const QSignalBlocker quiet(servers);
            servers->setCurrentCell(row, std::max(0, servers->currentColumn()));
        }
        // runQuery has already set currentServer to the server asked, so it is set again from the
        // row that is current now.
        currentServer = recordOfRow(-1);
        return;
    }
    if (outcome == QueryOutcome::Loaded) {
        const ServerRecord server = recordOfRow(-1);
        currentServer = server;
        // runQuery has filled the tables from the bare answer. The saved selection is put into the
        // catalogue only now, so the tables are filled a second time to show it.
        m_catalogue.RestoreFromSettings(server, false);
        fillStationTable();
    }
}

void ParvaneDlg::servers_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                            int previousColumn) {
    // The protocol box exists only while its cell is the current one, so the cell being left gives
    // it up.
    if (previousColumn == 3)
        servers->removeCellWidget(previousRow, 3);
    if (currentColumn == 3 && currentRow >= 0 &&
        (serverItem(currentRow, 3)->flags() & (Qt::ItemIsEditable | Qt::ItemIsEnabled)) ==
            (Qt::ItemIsEditable | Qt::ItemIsEnabled)) {
        auto* box = new QComboBox;
        box->setEditable(false);
        box->addItems({QStringLiteral("ISI"), QStringLiteral("XFER")});
        // A cell text other than these two (never written by the program) shows ISI.
        box->setCurrentIndex(std::max(0, box->findText(serverItem(currentRow, 3)->text(),
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive)));
        // The index is set before the signal is connected, so building the box does not run
        // cb_changed.
        servers->setCellWidget(currentRow, 3, box);
        connect(box, &QComboBox::currentIndexChanged, this, &ParvaneDlg::cb_changed);
        box->setFocus();
    }
    // Moving between columns of one row asks nobody. In edit mode a new row does not either:
    // leaveEditMode compares the servers at the end and makes at most one change.
    if (!editServ->isChecked() && previousRow != currentRow)
        changeServer();
}

void ParvaneDlg::cb_changed(int index) {
    auto* box = qobject_cast<QComboBox*>(sender());
    QTableWidgetItem* cell = servers->currentItem();
    if (!box || !cell)
        return;
    cell->setText(box->currentText());
    // The index is stored as the protocol itself, so the order of the items in the box must follow
    // the values of PROTOCOL_ISI and PROTOCOL_XFER. servers_cellChanged has no branch for column
    // 3, which is why the record is set here.
    if (cell->row() < m_servers.size())
        m_servers[cell->row()].protocol = index;
}

void ParvaneDlg::servers_cellChanged(int row, int column) {
    if (row < 0 || row >= servers->rowCount() || column < 0 || column >= servers->columnCount())
        return;
    QTableWidgetItem* cell = servers->item(row, column);
    if (!cell || row >= m_servers.size())
        return;
    ServerRecord& record = m_servers[row];
    if (column == 0) {
        record.name = cell->text();
    } else if (column == 1) {
        record.host = cell->text();
    } else if (column == 2) {
        record.port = portOfText(cell->text());
    } else if (column == 4 && cell->text() != record.network) {
        const QString typed = cell->text();
        if (isNetworkCode(typed)) {
            record.network = typed;
            return;
        }
        // setText brings this slot up again, but the text then equals the record's code, so the
        // second run ends without a message.
        cell->setText(record.network); // the cell goes back to the code the record keeps
        userPrompts().message(this, QMessageBox::Warning, QStringLiteral("Parvane"),
                              m_texts.networkCode.arg(typed));
    }
}

void ParvaneDlg::setServersEditable(bool editable) {
    // Qt reports a change of flags as a change of the cell, so servers_cellChanged can run for
    // each one; it only writes back the text the record already holds.
    for (int row = 0; row < servers->rowCount(); ++row)
        for (int column = 0; column < servers->columnCount(); ++column)
            serverItem(row, column)->setFlags(cellFlags(editable));
}

void ParvaneDlg::on_editServ_stateChanged(int state) {
    if (state != Qt::Checked) {
        leaveEditMode();
        return;
    }
    if (servers->rowCount() == 0) {
        // With no rows there is no server to compare with later, so a record with port and
        // protocol -1 takes its place.
        editStartServer = ServerRecord{QString(), QString(), -1, -1};
    } else {
        editStartServer = recordOfRow(-1);
        setServersEditable(true);
        // Turning edit mode on does not move the current cell, so the slot is called by hand to
        // open the box if the protocol column is current. It needs the editable flags set just
        // before; -1 says that no cell was left.
        servers_currentCellChanged(servers->currentRow(), servers->currentColumn(), -1, -1);
    }
    addSButton->show();
    delSButton->show();
}

void ParvaneDlg::leaveEditMode() {
    addSButton->hide();
    delSButton->hide();
    setServersEditable(false);
    bool duplicate = false;
    // Removing the current row moves the current cell; that is no choice of the operator's, so
    // it must not save the selection under the removed row's key nor query anyone. The one
    // change of server, if any, follows below.
    {
        const QSignalBlocker quiet(servers);
        // Going from the last row up keeps the rows still to be visited at their numbers. Of equal
        // servers the first stays: with A, B, A, row 2 finds its equal in row 0 and is removed.
        for (int row = m_servers.size() - 1; row >= 0; --row) {
            // The port of a cell whose text is no number is 0.
            if (m_servers.at(row).host.isEmpty() || m_servers.at(row).port == 0) {
                removeServer(row);
            } else if (row > 0 && m_servers.find(0, row - 1, m_servers.recordOf(row)) >= 0) {
                removeServer(row);
                duplicate = true;
            }
        }
    }
    // The list is saved after the clean-up, so empty and double rows do not reach the settings
    // file.
    saveServers(-1);
    if (duplicate)
        userPrompts().message(this, QMessageBox::Warning, QStringLiteral("Parvane"),
                              m_texts.duplicates);
    if (servers->rowCount() == 0)
        return;
    // The selection of the catalogue shown is kept under the key of the server it came from,
    // then the new current server is asked.
    if (!isSameServer(recordOfRow(-1), editStartServer))
        changeServer();
    // If edit mode ends on the protocol column, no move of the current cell has taken the box
    // away, so it is removed here.
    if (servers->currentColumn() == 3)
        servers->removeCellWidget(servers->currentRow(), servers->currentColumn());
}

void ParvaneDlg::addSButton_clicked() {
    // The new row is not saved yet: its host is still empty, and leaveEditMode drops it if it
    // stays so. The current cell goes to the host column for typing.
    const int row = insertServer(
        ServerRecord{QString(), QString(), DEFAULT_SERVER_PORT, PROTOCOL_ISI}, false, true);
    servers->setCurrentCell(row, 1);
}

void ParvaneDlg::delSButton_clicked() {
    if (servers->rowCount() > 0 && servers->currentRow() >= 0)
        removeServer(servers->currentRow());
}
