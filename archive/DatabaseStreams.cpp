/*
 * Lists the known streams with a single sorted query over the index's tables and the ledger.
 */
#include "archive/DatabaseStreams.h"

#include "archive/SqlStatement.h"

bool databaseStreams(ArchiveDatabase* db, std::vector<DatabaseStream>* streams, QString* error) {
    // UNION drops duplicates, so a stream in both tables comes once. The inner SELECT gives NULL
    // for a stream without rows in tsindex, which becomes rate 0 below.
    SqlStatement select(db, "SELECT s.network, s.station, s.location, s.channel, "
                            "(SELECT samplerate FROM tsindex t WHERE t.network = s.network AND "
                            "t.station = s.station AND t.location = s.location AND "
                            "t.channel = s.channel ORDER BY endtime DESC LIMIT 1) FROM "
                            "(SELECT network, station, location, channel FROM tsindex_summary "
                            "UNION SELECT network, station, location, channel FROM "
                            "parvane_missing) s ORDER BY 1, 2, 3, 4");
    streams->clear();
    while (select.next()) {
        DatabaseStream s;
        s.codes = {select.text(0), select.text(1), select.text(2), select.text(3)};
        s.rate = select.isNull(4) ? 0 : select.real(4);
        streams->push_back(s);
    }
    // A failure ends the loop just as the last row does; streams read before it stay in *streams.
    if (select.failed())
        *error = select.error();
    return !select.failed();
}
