// The server list of the main window: its rows and their records, edit mode, the section
// "IDA SERVERS" of the settings file, and the query of the current server.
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

const char kServersGroup[] = "IDA SERVERS";

QString protocolText(int protocol) {
    return protocol == PROTOCOL_XFER ? QStringLiteral("XFER") : QStringLiteral("ISI");
}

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
    return ok ? port : 0;
}

} // namespace

QTableWidgetItem* ParvaneDlg::serverItem(int row, int column) {
    QTableWidgetItem* cell = servers->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(cellFlags(false));
        servers->setItem(row, column, cell);
    }
    return cell;
}

ServerRecord ParvaneDlg::recordOfRow(int row) {
    if (row < 0)
        row = servers->currentRow();
    if (row < 0 || row >= servers->rowCount())
        return ServerRecord();
    ServerRecord record;
    record.name = serverItem(row, 0)->data(Qt::UserRole).toString();
    const QString host = serverItem(row, 1)->data(Qt::UserRole).toString();
    if (!host.isEmpty())
        record.host = host;
    bool ok = false;
    const int port = serverItem(row, 2)->data(Qt::UserRole).toInt(&ok);
    record.port = ok ? port : DEFAULT_SERVER_PORT;
    const int protocol = serverItem(row, 3)->data(Qt::UserRole).toInt(&ok);
    record.protocol = ok ? protocol : PROTOCOL_ISI;
    return record;
}

void ParvaneDlg::writeRecord(int row, const ServerRecord& record, bool editable) {
    const QString texts[] = {record.name, record.host, QString::number(record.port),
                             protocolText(record.protocol)};
    const QVariant values[] = {record.name, record.host, record.port, record.protocol};
    for (int column = 0; column < 4; ++column) {
        QTableWidgetItem* cell = servers->item(row, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setFlags(cellFlags(editable));
            servers->setItem(row, column, cell);
        }
        cell->setText(texts[column]);
        cell->setData(Qt::UserRole, values[column]);
    }
}

int ParvaneDlg::findServer(int first, int last, const ServerRecord& record) {
    if (first < 0)
        first = 0;
    if (last < 0)
        last = servers->rowCount() - 1;
    for (int row = first; row <= last && row < servers->rowCount(); ++row) {
        if (isSameServer(recordOfRow(row), record))
            return row;
    }
    return -1;
}

int ParvaneDlg::insertServer(const ServerRecord& record, bool save, bool editable) {
    int row = servers->rowCount();
    for (int r = 0; r < servers->rowCount(); ++r) {
        const QString host = serverItem(r, 1)->data(Qt::UserRole).toString();
        if (QString::compare(host, record.host) > 0) {
            row = r;
            break;
        }
    }
    servers->insertRow(row);
    writeRecord(row, record, editable);
    if (save)
        saveServers(row);
    return row;
}

void ParvaneDlg::saveServers(int last) {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE));
    if (last >= servers->rowCount())
        return;
    if (last < 0) {
        store.removeGroup(QString::fromLatin1(kServersGroup), false);
        last = servers->rowCount() - 1;
    }
    store.beginGroup(QString::fromLatin1(kServersGroup));
    for (int row = 0; row <= last; ++row) {
        const ServerRecord record = recordOfRow(row);
        const QString key = QStringLiteral("server%1").arg(row + 1);
        store.setValue(key + QStringLiteral("_name"), record.name);
        store.setValue(key, record.host);
        store.setValue(key + QStringLiteral("_port"), record.port);
        store.setValue(key + QStringLiteral("_protocol"), record.protocol);
    }
    store.endGroup();
    saveSettings(store);
}

void ParvaneDlg::loadServers() {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE), true);
    store.beginGroup(QString::fromLatin1(kServersGroup));
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("server%1").arg(n);
        ServerRecord record;
        record.host = store.value(key, QString()).toString();
        if (record.host.isEmpty())
            break;
        record.name = store.value(key + QStringLiteral("_name"), QString()).toString();
        record.port = store.value(key + QStringLiteral("_port"), DEFAULT_SERVER_PORT).toInt();
        record.protocol = store.value(key + QStringLiteral("_protocol"), PROTOCOL_ISI).toInt();
        if (findServer(-1, -1, record) < 0)
            insertServer(record, false, false);
    }
    store.endGroup();
    fitTableColumns(servers, true);
}

void ParvaneDlg::chooseStartServer() {
    for (int row = servers->rowCount() - 1; row >= 0; --row) {
        if (serverItem(row, 1)->data(Qt::UserRole).toString() == serverHost) {
            servers->setCurrentCell(row, 0);
            return;
        }
    }
    const int row = insertServer(recordOfRow(-1), true, false);
    servers->setCurrentCell(row, 0);
}

CatalogueExchangeResult ParvaneDlg::exchange(const ServerRecord& server,
                                             CatalogueOperation operation, CNRTSINFO& work,
                                             bool* cancelled) {
    ServerWaitDialog wait(this, server);
    const CatalogueExchangeResult result =
        wait.run(work, operation, exchangeSettings(), waitDialogDelayMs());
    *cancelled = wait.cancelled();
    return result;
}

ParvaneDlg::QueryOutcome ParvaneDlg::runQuery() {
    currentServer = recordOfRow(-1);
    CNRTSINFO fresh;
    bool cancelled = false;
    const CatalogueExchangeResult result =
        exchange(currentServer, CatalogueOperation::Load, fresh, &cancelled);
    if (cancelled)
        return QueryOutcome::Cancelled;
    if (result.ok) {
        // A protocol other than ISI and XFER loads nothing and leaves the catalogue as it was.
        if (currentServer.protocol == PROTOCOL_ISI || currentServer.protocol == PROTOCOL_XFER) {
            m_catalogue.stations.swap(fresh.stations);
            m_origin = {CatalogueOrigin::Server, currentServer, QDateTime::currentDateTimeUtc()};
        }
        statusBar()->clearMessage();
        fillStationTable();
        return QueryOutcome::Loaded;
    }
    IDC_CHAN->setRowCount(0);
    IDC_STA->setRowCount(0);
    m_catalogue.Clear();
    m_origin = CatalogueOrigin();
    updateSelectedCount();
    updateCatalogueStatus();
    userPrompts().message(this, QMessageBox::Critical, QStringLiteral("Parvane"),
                          loadErrorText + u'\n' + exchangeFailureText(currentServer, result));
    return QueryOutcome::Failed;
}

bool ParvaneDlg::queryServer() {
    return runQuery() == QueryOutcome::Loaded;
}

void ParvaneDlg::queryButton_clicked() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    queryServer();
    QApplication::restoreOverrideCursor();
}

void ParvaneDlg::saveCatalogue(bool selectionOnly) {
    if (m_catalogue.stations.isEmpty() || m_origin.kind == CatalogueOrigin::None)
        return;
    const ServerRecord current = currentServer;
    currentServer = m_origin.server;
    SettingsFault fault;
    m_catalogue.SaveToSettings(selectionOnly, &fault);
    reportSettings(fault);
    currentServer = current;
}

void ParvaneDlg::changeServer() {
    saveCatalogue(true);
    const QueryOutcome outcome = runQuery();
    if (outcome == QueryOutcome::Cancelled) {
        // Nothing changes: the server whose catalogue is still on screen stays current.
        const int row =
            m_origin.kind == CatalogueOrigin::None ? -1 : findServer(-1, -1, m_origin.server);
        if (row >= 0) {
            const QSignalBlocker quiet(servers);
            servers->setCurrentCell(row, std::max(0, servers->currentColumn()));
        }
        currentServer = recordOfRow(-1);
        return;
    }
    if (outcome == QueryOutcome::Loaded) {
        currentServer = recordOfRow(-1);
        m_catalogue.RestoreFromSettings(false);
        fillStationTable();
    }
}

void ParvaneDlg::servers_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                            int previousColumn) {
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
        servers->setCellWidget(currentRow, 3, box);
        connect(box, &QComboBox::currentIndexChanged, this, &ParvaneDlg::cb_changed);
        box->setFocus();
    }
    if (!editServ->isChecked() && previousRow != currentRow)
        changeServer();
}

void ParvaneDlg::cb_changed(int index) {
    auto* box = qobject_cast<QComboBox*>(sender());
    QTableWidgetItem* cell = servers->currentItem();
    if (!box || !cell)
        return;
    cell->setText(box->currentText());
    cell->setData(Qt::UserRole, index);
}

void ParvaneDlg::servers_cellChanged(int row, int column) {
    if (row < 0 || row >= servers->rowCount() || column < 0 || column >= servers->columnCount())
        return;
    QTableWidgetItem* cell = servers->item(row, column);
    if (!cell)
        return;
    if (column == 0 || column == 1)
        cell->setData(Qt::UserRole, cell->text());
    else if (column == 2)
        cell->setData(Qt::UserRole, portOfText(cell->text()));
}

void ParvaneDlg::setServersEditable(bool editable) {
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
        editStartServer = ServerRecord{QString(), QString(), -1, -1};
    } else {
        editStartServer = recordOfRow(-1);
        setServersEditable(true);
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
        for (int row = servers->rowCount() - 1; row >= 0; --row) {
            bool portOk = false;
            const int port = serverItem(row, 2)->text().toInt(&portOk, 10);
            const bool valid = !serverItem(row, 1)->text().isEmpty() && portOk && port != 0;
            if (!valid) {
                servers->removeRow(row);
            } else if (row > 0 && findServer(0, row - 1, recordOfRow(row)) >= 0) {
                servers->removeRow(row);
                duplicate = true;
            }
        }
    }
    saveServers(-1);
    if (duplicate)
        userPrompts().message(this, QMessageBox::Warning, QStringLiteral("Parvane"),
                              duplicatesText);
    if (servers->rowCount() == 0)
        return;
    // The selection of the catalogue shown is kept under the key of the server it came from,
    // then the new current server is asked.
    if (!isSameServer(recordOfRow(-1), editStartServer))
        changeServer();
    if (servers->currentColumn() == 3)
        servers->removeCellWidget(servers->currentRow(), servers->currentColumn());
}

void ParvaneDlg::addSButton_clicked() {
    const int row = insertServer(ServerRecord{QString(), QString(), 0, PROTOCOL_ISI}, false, true);
    servers->setCurrentCell(row, 1);
}

void ParvaneDlg::delSButton_clicked() {
    if (servers->rowCount() > 0 && servers->currentRow() >= 0)
        servers->removeRow(servers->currentRow());
}
