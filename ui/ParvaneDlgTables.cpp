// The station and channel tables of the main window: a view of the catalogue's stations and of
// the channels of the checked stations, where the operator marks what to fetch.
//
// Rows are added and removed in batches (signals, sorting and updates off, one sort at the end),
// which gives the same rows in the same order as adding each station's channels in front and
// sorting after each: the sort is stable, so ties keep the order in which rows came in.
#include "ui/ParvaneDlg.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "ui/ChannelTableItem.h"
#include "ui/CodeCell.h"
#include "ui/DateTimeEdit.h"
#include "ui/TableFitting.h"
#include "ui/TimeFormat.h"
#include "ui/parvaneWcard.h"
#include "util/util.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>

namespace {

// The first station of the catalogue with each code, as FindStation finds it.
QHash<QString, CNRTSSTAINFO*> stationIndex(const CNRTSINFO& catalogue) {
    QHash<QString, CNRTSSTAINFO*> index;
    index.reserve(catalogue.stations.size());
    // value() gives the station already stored under this name, or the new one if there is none,
    // so inserting again keeps the first. Of two stations named AAK, the index holds the one that
    // comes earlier in the catalogue.
    for (CNRTSSTAINFO* station : catalogue.stations)
        index.insert(station->name, index.value(station->name, station));
    // The index holds plain pointers into the catalogue, so it must not outlive a change of the
    // station list. The methods here build it anew on each call.
    return index;
}

// The code a cell of the tables stands for (see CodeCell.h).
QString cellText(const QTableWidget* table, int row, int column) {
    return cellCode(table->item(row, column));
}

// The caller owns the cell until setItem hands it to a table.
ChannelTableItem* codeItem(const QString& code) {
    auto* cell = new ChannelTableItem;
    setCodeCell(cell, code);
    return cell;
}

// Gives null when either the station or the channel is unknown, so callers need a single check.
CNRTSCHANINFO* findChannel(const QHash<QString, CNRTSSTAINFO*>& index, const QString& station,
                           const QString& channel, const QString& location) {
    const CNRTSSTAINFO* s = index.value(station);
    return s ? s->FindChannel(channel, location) : nullptr;
}

QString timeText(double t) {
    // A time of 0 or less counts as unknown and leaves the cell empty.
    return t > 0 ? formatTime(t, timeFormat) : QString();
}

// The six cells of a channel's row.
QList<QTableWidgetItem*> channelCells(const CNRTSSTAINFO& station, const CNRTSCHANINFO& channel) {
    // The column order is relied on elsewhere: 0 to 2 are the station, channel and location codes
    // that identify a row, 3 is the rate, 4 and 5 are the begin and end times. Only column 0 has a
    // check box, the mark for fetching.
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    ChannelTableItem* mark = codeItem(station.name);
    mark->setFlags(plain | Qt::ItemIsUserCheckable);
    mark->setCheckState(channel.selected ? Qt::Checked : Qt::Unchecked);
    // The rate and time cells get the number beside the text, so that they sort by value: as text,
    // "100.00" would come before "20.00".
    QList<QTableWidgetItem*> cells = {
        mark,
        codeItem(channel.name),
        codeItem(channel.lcode),
        new ChannelTableItem(channel.sps > 0 ? QString::asprintf("%.2f", channel.sps)
                                             : QStringLiteral("-"),
                             channel.sps),
        new ChannelTableItem(timeText(channel.tbeg), channel.tbeg),
        new ChannelTableItem(timeText(channel.tend), channel.tend)};
    // Starts at 1, because plain flags on column 0 would take the check box's ability to be
    // clicked away.
    for (int column = 1; column < cells.size(); ++column)
        cells[column]->setFlags(plain);
    return cells;
}

// Takes every cell out of the table, row by row.
QList<QList<QTableWidgetItem*>> takeRows(QTableWidget* table) {
    // takeItem passes each cell to the caller, who must put it back or delete it. A place without
    // a cell gives a null entry.
    QList<QList<QTableWidgetItem*>> rows;
    rows.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        QList<QTableWidgetItem*> cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->takeItem(row, column));
        rows.append(cells);
    }
    return rows;
}

void putRows(QTableWidget* table, const QList<QList<QTableWidgetItem*>>& rows) {
    // Going through 0 rows deletes whatever cells are still in the table, so rows that are to
    // survive must have been taken out with takeRows first. setItem then makes the table the owner
    // again.
    table->setRowCount(0);
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            if (rows[row][column])
                table->setItem(row, column, rows[row][column]);
}

// Holds a table still while rows are rebuilt: no signals, no sorting, no repaints.
class TableBatch {
public:
    // The former signal state is remembered, so a table that was already blocked stays blocked
    // afterwards. Sorting has to be off while cells are set: otherwise a row could move as soon as
    // its sort column is filled, and its other cells would land in another row.
    explicit TableBatch(QTableWidget* table)
        : m_table(table), m_signals(table->blockSignals(true)) {
        m_table->setUpdatesEnabled(false);
        m_table->setSortingEnabled(false);
    }
    // Sorting is not turned on again here. sortChannels does that for the channel table; the
    // station table stays in the catalogue's order.
    ~TableBatch() {
        m_table->blockSignals(m_signals);
        m_table->setUpdatesEnabled(true);
    }

private:
    QTableWidget* m_table;
    bool m_signals;
};

} // namespace

// Finds the channel by its three codes, since sorting breaks any link between a row number and a
// place in the catalogue. Null when the codes name no channel.
CNRTSCHANINFO* ParvaneDlg::channelOfRow(int row) const {
    const CNRTSSTAINFO* station = m_catalogue.FindStation(cellText(IDC_CHAN, row, 0));
    return station ? station->FindChannel(cellText(IDC_CHAN, row, 1), cellText(IDC_CHAN, row, 2))
                   : nullptr;
}

bool ParvaneDlg::stationHasSelection(const CNRTSSTAINFO& station) const {
    return std::any_of(station.channels.begin(), station.channels.end(),
                       [](const CNRTSCHANINFO* c) { return c->selected != 0; });
}

void ParvaneDlg::fillStationTable() {
    // The channel rows come from the former catalogue, so they go first; showStations would
    // otherwise keep them behind the new ones.
    IDC_CHAN->setRowCount(0);
    QStringList checked;
    {
        TableBatch batch(IDC_STA);
        IDC_STA->setRowCount(0);
        IDC_STA->setRowCount(int(m_catalogue.stations.size()));
        for (int row = 0; row < m_catalogue.stations.size(); ++row) {
            const CNRTSSTAINFO& station = *m_catalogue.stations[row];
            auto* code = new QTableWidgetItem;
            setCodeCell(code, station.name);
            code->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            code->setCheckState(station.selected ? Qt::Checked : Qt::Unchecked);
            auto* flag = new QTableWidgetItem;
            flag->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // The flag tells of marked channels even when the station is unchecked and its
            // channels are not in the table.
            flag->setIcon(QIcon(stationHasSelection(station) ? redFlagPicture : noFlagPicture));
            IDC_STA->setItem(row, 1, code);
            IDC_STA->setItem(row, 0, flag);
            if (station.selected)
                checked.append(station.name);
        }
    }
    // Channels are added for all checked stations in one call, so the channel table is rebuilt and
    // sorted once.
    showStations(checked);
    for (int row = 0; row < IDC_STA->rowCount(); ++row) {
        if (IDC_STA->item(row, 1)->checkState() == Qt::Checked) {
            IDC_STA->setCurrentCell(row, 0);
            break;
        }
    }
    // The rows are new and not hidden, so the filter text is applied to them again.
    staFilter_textChanged(staFilter->text());
    // showStations returns before its own count when it has no rows to add, so the count is
    // brought up to date here as well.
    updateSelectedCount();
    updateCatalogueStatus();
}

void ParvaneDlg::OnClickStaListTableItem(int row, int) {
    const QTableWidgetItem* code = IDC_STA->item(row, 1);
    if (!code)
        return;
    // The check box as it stands now decides: checked shows the station's channels, unchecked
    // removes them.
    if (code->checkState() != Qt::Unchecked)
        showStationChannels(cellCode(code));
    else
        hideStationChannels(cellCode(code));
}

void ParvaneDlg::showStationChannels(const QString& code) {
    showStations({code});
}

void ParvaneDlg::hideStationChannels(const QString& code) {
    hideStations({code});
}

// Adds the channels of these stations to the table and sets the stations' selected flag. It does
// not look for rows already there, so the codes should be of stations not yet shown; unknown codes
// are skipped.
void ParvaneDlg::showStations(const QStringList& codes) {
    const QHash<QString, CNRTSSTAINFO*> index = stationIndex(m_catalogue);
    QList<QList<QTableWidgetItem*>> rows;
    // The codes are walked backwards to give the order of adding one station after the other in
    // front: for A, B the rows are those of B, then A, then the old ones.
    for (auto code = codes.crbegin(); code != codes.crend(); ++code) {
        CNRTSSTAINFO* station = index.value(*code);
        if (!station)
            continue;
        station->selected = true;
        for (const CNRTSCHANINFO* channel : station->channels)
            rows.append(channelCells(*station, *channel));
    }
    // Stations without channels add no rows and have no marks, so table and count stay as they
    // are; their selected flag is already set.
    if (rows.isEmpty())
        return;
    {
        TableBatch batch(IDC_CHAN);
        // The old cells are taken out, not copied, and follow the new rows.
        rows.append(takeRows(IDC_CHAN));
        putRows(IDC_CHAN, rows);
        sortChannels();
        fitTableColumns(IDC_CHAN, true);
    }
    updateSelectedCount();
}

// Takes the channels of these stations out of the table and clears the stations' selected flag.
// The marks of the channels stay in the catalogue: they are still counted and show again when the
// station is checked.
void ParvaneDlg::hideStations(const QSet<QString>& codes) {
    {
        TableBatch batch(IDC_CHAN);
        QList<QList<QTableWidgetItem*>> kept;
        for (const QList<QTableWidgetItem*>& cells : takeRows(IDC_CHAN)) {
            // takeRows has made this loop the owner of the cells, so those of a hidden station are
            // deleted here and the others go back through putRows.
            if (codes.contains(cellCode(cells[0])))
                qDeleteAll(cells);
            else
                kept.append(cells);
        }
        putRows(IDC_CHAN, kept);
        sortChannels();
    }
    const QHash<QString, CNRTSSTAINFO*> index = stationIndex(m_catalogue);
    for (const QString& code : codes)
        if (CNRTSSTAINFO* station = index.value(code))
            station->selected = false;
    updateSelectedCount();
}

void ParvaneDlg::sortChannels() {
    const Qt::SortOrder order = sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The indicator is set first because setSortingEnabled(true) sorts at once by whatever column
    // the indicator names.
    IDC_CHAN->horizontalHeader()->setSortIndicator(sortColumn, order);
    IDC_CHAN->setSortingEnabled(true);
    IDC_CHAN->sortByColumn(sortColumn, order);
}

void ParvaneDlg::OnClickChanListTableItem(int row, int) {
    const QTableWidgetItem* mark = IDC_CHAN->item(row, 0);
    // All three codes are needed to find the channel, so a row that lacks one of these cells is
    // passed over.
    if (!mark || !IDC_CHAN->item(row, 1) || !IDC_CHAN->item(row, 2))
        return;
    setChannelSelected(cellCode(mark), cellText(IDC_CHAN, row, 1), cellText(IDC_CHAN, row, 2),
                       mark->checkState() == Qt::Checked);
}

// Changes the catalogue, the station's flag and the count line, but not the check box of the row:
// the click slot calls it when the box already shows the new state. An unknown channel changes
// nothing.
void ParvaneDlg::setChannelSelected(const QString& station, const QString& channel,
                                    const QString& location, bool selected) {
    const CNRTSSTAINFO* s = m_catalogue.FindStation(station);
    CNRTSCHANINFO* c = s ? s->FindChannel(channel, location) : nullptr;
    if (!c)
        return;
    c->selected = selected ? 1 : 0;
    setStationIcon(station);
    updateSelectedCount();
}

void ParvaneDlg::setStationIcon(const QString& code) {
    const CNRTSSTAINFO* station = m_catalogue.FindStation(code);
    if (!station)
        return;
    for (int row = 0; row < IDC_STA->rowCount(); ++row) {
        if (cellText(IDC_STA, row, 1) != code)
            continue;
        if (QTableWidgetItem* flag = IDC_STA->item(row, 0)) {
            // A new icon is a change of the cell to Qt; the blocker keeps it from being reported
            // like an edit of the operator's.
            const QSignalBlocker quiet(IDC_STA);
            flag->setIcon(QIcon(stationHasSelection(*station) ? redFlagPicture : noFlagPicture));
        }
        return;
    }
}

bool ParvaneDlg::stationShown(int row) const {
    return !IDC_STA->isRowHidden(row);
}

void ParvaneDlg::setStationChecks(const QList<int>& rows, bool checked) {
    // With signals blocked, no slot answers each check box by itself; the callers show or hide all
    // the stations in one batch afterwards. Each row given must have its code cell.
    const QSignalBlocker quiet(IDC_STA);
    for (int row : rows)
        IDC_STA->item(row, 1)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ParvaneDlg::SelectAllStaButton_clicked() {
    QList<int> rows;
    QStringList codes;
    for (int row = 0; row < IDC_STA->rowCount(); ++row) {
        const QTableWidgetItem* code = IDC_STA->item(row, 1);
        // Stations hidden by the filter are left out. Those already checked are too, because
        // showStations would add their channels a second time.
        if (code && stationShown(row) && code->checkState() != Qt::Checked) {
            rows.append(row);
            codes.append(cellCode(code));
        }
    }
    setStationChecks(rows, true);
    showStations(codes);
}

void ParvaneDlg::UnSelectAllStaButton_clicked() {
    QList<int> rows;
    QSet<QString> codes;
    for (int row = 0; row < IDC_STA->rowCount(); ++row) {
        const QTableWidgetItem* code = IDC_STA->item(row, 1);
        // A checked station that the filter hides stays checked and keeps its channels in the
        // table.
        if (code && stationShown(row) && code->checkState() == Qt::Checked) {
            rows.append(row);
            codes.insert(cellCode(code));
        }
    }
    setStationChecks(rows, false);
    // With nothing to uncheck, taking the whole channel table apart and sorting it again is
    // spared.
    if (!codes.isEmpty())
        hideStations(codes);
}

void ParvaneDlg::markShownChannels(const std::function<bool(int row)>& wanted, bool selected) {
    const QHash<QString, CNRTSSTAINFO*> index = stationIndex(m_catalogue);
    // The stations are collected so that each flag is set once, after all marks are made: the flag
    // depends on all channels of a station. Thirty changed channels of two stations lead to two
    // updates.
    QSet<QString> touched;
    {
        // Setting a check box would otherwise be reported as a change of the cell, once for each
        // row.
        const QSignalBlocker quiet(IDC_CHAN);
        for (int row = 0; row < IDC_CHAN->rowCount(); ++row) {
            if (!wanted(row))
                continue;
            const QString station = cellText(IDC_CHAN, row, 0);
            CNRTSCHANINFO* channel =
                findChannel(index, station, cellText(IDC_CHAN, row, 1), cellText(IDC_CHAN, row, 2));
            if (!channel || (channel->selected != 0) == selected)
                continue;
            channel->selected = selected ? 1 : 0;
            IDC_CHAN->item(row, 0)->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
            touched.insert(station);
        }
    }
    for (const QString& station : touched)
        setStationIcon(station);
    updateSelectedCount();
}

void ParvaneDlg::resetButton_clicked() {
    // Only channels in the table lose their mark. Those of unchecked stations keep theirs, and the
    // count line goes on naming them.
    markShownChannels([](int) { return true; }, false);
}

void ParvaneDlg::selectWildButton_clicked() {
    parvaneWcard dialog(this);
    dialog.setMask(channelMask);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The mask is kept for the next opening of the dialog; a cancelled dialog leaves the former
    // one.
    channelMask = dialog.mask();
    // The bytes are held in a variable because the function below uses a pointer into them for
    // each row.
    const QByteArray mask = channelMask.toUtf8();
    // Matching channels gain a mark, and the others keep the one they have, so several masks can
    // be applied one after the other.
    markShownChannels(
        [&](int row) {
            return utilGlobMatch(mask.constData(), cellText(IDC_CHAN, row, 1).toUtf8().constData());
        },
        true);
}

void ParvaneDlg::OnDblClickChanListTableItem(int row, int col) {
    if (col != 4 && col != 5)
        return;
    const CNRTSCHANINFO* channel = channelOfRow(row);
    if (!channel)
        return;
    // The begin column feeds the start field and the end column the end field. The times come from
    // the catalogue and not from the cell's text, which is only a formatted form of them.
    if (col == 4)
        setEntryTime(*startTime, channel->tbeg);
    else
        setEntryTime(*endTime, channel->tend);
}

void ParvaneDlg::refreshChannelTimes() {
    // Rows are matched to channels by their codes, as their order follows the sorting. A row whose
    // channel is unknown keeps its text.
    const QHash<QString, CNRTSSTAINFO*> index = stationIndex(m_catalogue);
    const QSignalBlocker quiet(IDC_CHAN);
    for (int row = 0; row < IDC_CHAN->rowCount(); ++row) {
        const CNRTSCHANINFO* channel =
            findChannel(index, cellText(IDC_CHAN, row, 0), cellText(IDC_CHAN, row, 1),
                        cellText(IDC_CHAN, row, 2));
        if (!channel)
            continue;
        // The two times belong to columns 4 and 5, hence 4 + k.
        const double times[] = {channel->tbeg, channel->tend};
        for (int k = 0; k < 2; ++k) {
            QTableWidgetItem* cell = IDC_CHAN->item(row, 4 + k);
            if (!cell) {
                cell = new ChannelTableItem;
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                IDC_CHAN->setItem(row, 4 + k, cell);
            }
            cell->setText(timeText(times[k]));
            // The text is for reading and the number for sorting, so both have to be set together.
            cell->setData(ChannelTableItem::SortKeyRole, times[k]);
        }
    }
    fitTableColumns(IDC_CHAN, true);
}

void ParvaneDlg::queryTimeButton_clicked() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ServerRecord server = recordOfRow(-1);
    currentServer = server;
    // The exchange works on a copy that carries the times known so far; the window's catalogue
    // takes the times back only when the server answered.
    CNRTSINFO work(m_catalogue);
    // The index points into the window's own catalogue, which stays in place during the exchange
    // because only `work` is handed over.
    const QHash<QString, CNRTSSTAINFO*> mine = stationIndex(m_catalogue);
    auto copyTimes = [&mine](const CNRTSINFO& from, bool intoWindow) {
        for (const CNRTSSTAINFO* station : from.stations) {
            for (CNRTSCHANINFO* channel : station->channels) {
                CNRTSCHANINFO* own =
                    findChannel(mine, station->name, channel->name, channel->lcode);
                if (!own)
                    continue;
                // One loop serves both directions: false copies from the window to the working
                // copy, true from the copy to the window. Channels are paired by their codes, and
                // one that the window does not know is left out.
                CNRTSCHANINFO* target = intoWindow ? own : channel;
                const CNRTSCHANINFO* source = intoWindow ? channel : own;
                target->tbeg = source->tbeg;
                target->tend = source->tend;
            }
        }
    };
    copyTimes(work, false);
    bool cancelled = false;
    const CatalogueExchangeResult result =
        exchange(server, CatalogueOperation::UpdateTimes, work, &cancelled);
    // The result is tested before the cancel, so an answer that did arrive is used. A cancel
    // without one changes neither the times nor the status bar.
    if (result.ok) {
        copyTimes(work, true);
        refreshChannelTimes();
        statusBar()->clearMessage();
    } else if (!cancelled) {
        // A failure is told in the status bar and leaves tables and catalogue as they are, unlike
        // a failed load, which empties them.
        statusBar()->showMessage(
            tr("Times not updated: %1").arg(exchangeFailureText(server, result)));
    }
    QApplication::restoreOverrideCursor();
}

// Counts over the whole catalogue, so marked channels of unchecked stations are included.
// getDataButton_clicked refuses to go on when this is 0.
int ParvaneDlg::countSelectedChannels() const {
    int count = 0;
    for (const CNRTSSTAINFO* station : m_catalogue.stations)
        for (const CNRTSCHANINFO* channel : station->channels)
            count += channel->selected != 0 ? 1 : 0;
    return count;
}

void ParvaneDlg::updateSelectedCount() {
    int stations = 0;
    int hidden = 0;
    for (const CNRTSSTAINFO* station : m_catalogue.stations) {
        const int marked = int(std::count_if(station->channels.begin(), station->channels.end(),
                                             [](const CNRTSCHANINFO* c) { return c->selected; }));
        stations += marked > 0 ? 1 : 0;
        // Example: station A is checked with 3 marked channels, station B is unchecked with 2.
        // Then stations is 2, hidden is 2 and the total is 5, so the line ends with the note about
        // 2 channels in unchecked stations.
        hidden += station->selected ? 0 : marked;
    }
    const int channels = countSelectedChannels();
    // The stations counted as in "from 3 stations" (Russian genitive: "с 3 станций").
    const QString stationCount = stations == 1 ? tr("%n station", "from n stations", stations)
                                               : tr("%n stations", "from n stations", stations);
    QString text = tr("%1 in %2 will be fetched").arg(channelCountText(channels), stationCount);
    if (hidden > 0)
        text += tr(" (%1 of them in unchecked stations)").arg(hidden);
    selectedCountLabel->setText(text);
    // The changes of the selection end in this method, so the "Live" button is kept in step from
    // here.
    updateLiveButton();
}

void ParvaneDlg::staFilter_textChanged(const QString& text) {
    // Blanks around the text do not count. An empty filter is contained in every code and so shows
    // all rows; "aa" shows both AAK and KAAB.
    const QString filter = text.trimmed();
    const QByteArray pattern = filter.toUtf8();
    // A plain word shows the codes that hold it, a pattern those it matches as a whole.
    const bool wildcard = utilGlobHasWildcard(pattern.constData());
    for (int row = 0; row < IDC_STA->rowCount(); ++row) {
        const QString code = cellText(IDC_STA, row, 1);
        const bool shown = wildcard ? utilGlobMatch(pattern.constData(), code.toUtf8().constData())
                                    : code.contains(filter, Qt::CaseInsensitive);
        // Hiding a row changes neither its check box nor the channel table; it only keeps the
        // station out of reach of the two buttons that check or uncheck all.
        IDC_STA->setRowHidden(row, !shown);
    }
}
