/*
 * Gives the archive commands their common groundwork: it turns channel selectors into streams with
 * the catalogue's rate and data times, opens the archive's database with its index and ledger, and
 * puts failures into words. The index and ledger work on the database held in the same
 * ArchiveBooks, so they are made only once it is open. Messages go out under the name of the
 * command that called.
 */
#include "cli/CliArchiveStreams.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "cli/CliSession.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

std::vector<SelectedStream> selectArchiveStreams(const char* command,
                                                 const std::vector<CliChannel>& selectors,
                                                 const QByteArray& network, const CliServer& server,
                                                 const CNRTSINFO& catalogue) {
    QStringList unmatched;
    std::vector<SelectedStream> selected;
    for (const CliChannel& c : expandCliChannels(selectors, network, catalogue, &unmatched)) {
        const CNRTSSTAINFO* station = catalogue.FindStation(c.sta);
        const CNRTSCHANINFO* channel =
            station != nullptr ? station->FindChannel(c.chn, c.loc) : nullptr;
        // Also reached when the station itself is unknown. The channel joins the selectors that
        // expandCliChannels could not match, so all are warned about together after the loop.
        if (channel == nullptr) {
            unmatched.append(c.text());
            continue;
        }
        SelectedStream s;
        s.channel = c;
        s.stream.codes = {network, c.sta.toLatin1(), c.loc.toLatin1(), c.chn.toLatin1()};
        s.stream.rate = channel->sps;
        s.stream.serverFirst = channel->tbeg;
        s.stream.serverLast = channel->tend;
        selected.push_back(s);
    }
    for (const QString& selector : unmatched)
        cliNote(command, QCoreApplication::translate("CliSync", "warning: %1 has no channel %2")
                             .arg(cliServerName(server), selector));
    return selected;
}

// Days are counted from 1970-01-01, so day 18628 is shown as 2021-01-01.
int reportUnarchivedDays(const char* command, const ArchiveStreamPlan& plan) {
    for (const SdsRefusedFile& f : plan.holdings.refused) {
        const QString day = QDate(1970, 1, 1).addDays(f.day).toString(Qt::ISODate);
        cliError(command,
                 QCoreApplication::translate("CliSync", "%1 on %2 is not archived: its day file %3 "
                                                        "cannot be used (%4) and is left as it is")
                     .arg(plan.stream.codes.text(), day, f.path, f.why));
    }
    return int(plan.holdings.refused.size());
}

bool openArchiveBooks(const char* command, const QString& root, const QString& path,
                      bool inMemoryWhenMissing, ArchiveBooks* books) {
    // Set before the opening, because the message for a damaged database names the root.
    books->root = root;
    // A PostgreSQL name is excluded explicitly: it is no file, so the existence test alone would
    // send it to memory.
    const bool inMemory =
        inMemoryWhenMissing && !isPostgresDatabaseName(path) && !QFileInfo::exists(path);
    QString error;
    if (!books->db.open(inMemory ? QStringLiteral(":memory:") : path, &error)) {
        cliArchiveDatabaseError(command, *books, error);
        return false;
    }
    // Both are given the address of books->db, so the ArchiveBooks must stay in place while they
    // are used. After a failed opening they are not made.
    books->index = std::make_unique<TsIndex>(&books->db);
    books->ledger = std::make_unique<MissingLedger>(&books->db);
    return true;
}

// Needs only the root and path of books, so it can be called before the index and ledger exist.
void cliArchiveDatabaseError(const char* command, const ArchiveBooks& books, const QString& error) {
    if (!books.db.damaged()) {
        cliError(command, error);
        return;
    }
    cliError(command, QCoreApplication::translate(
                          "CliSync", "%1; run parvane-cli archive index --archive %2 --index %3 "
                                     "--rebuild to set it aside and make it anew (the spans it "
                                     "recorded as missing are then asked for again)")
                          .arg(error, books.root, books.db.path()));
}
