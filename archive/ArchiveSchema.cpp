#include "archive/ArchiveSchema.h"

namespace {

constexpr const char* kTime = "timestamp with time zone";

} // namespace

const std::vector<ArchiveTable>& archiveTables() {
    static const std::vector<ArchiveTable> tables = {
        {"tsindex",
         {{"network", "TEXT", "text", ""},
          {"station", "TEXT", "text", ""},
          {"location", "TEXT", "text", ""},
          {"channel", "TEXT", "text", ""},
          {"quality", "TEXT", "text", ""},
          {"version", "INTEGER", "integer", ""},
          {"starttime", "TEXT", kTime, ""},
          {"endtime", "TEXT", kTime, ""},
          {"samplerate", "REAL", "numeric", ""},
          // Compared byte by byte (the files under a folder), whatever the database's collation.
          {"filename", "TEXT", "text", "COLLATE \"C\""},
          {"byteoffset", "INTEGER", "bigint", ""},
          {"bytes", "INTEGER", "bigint", ""},
          {"hash", "TEXT", "text", ""},
          {"timeindex", "TEXT", "hstore", ""},
          {"timespans", "TEXT", "numrange[]", ""},
          {"timerates", "TEXT", "numeric[]", ""},
          {"format", "TEXT", "text", ""},
          {"filemodtime", "TEXT", kTime, ""},
          {"updated", "TEXT", kTime, ""},
          {"scanned", "TEXT", kTime, ""}}},
        {"tsindex_summary",
         {{"network", "TEXT", "text", ""},
          {"station", "TEXT", "text", ""},
          {"location", "TEXT", "text", ""},
          {"channel", "TEXT", "text", ""},
          {"earliest", "TEXT", kTime, ""},
          {"latest", "TEXT", kTime, ""},
          {"updt", "TEXT", kTime, ""}}},
        // The files indexed: what the index knows of each (its size and modification time when
        // it was read, and the bytes up to the end of its last whole record read), and what was
        // wrong with it.
        {"parvane_files",
         {{"filename", "TEXT PRIMARY KEY", "text", "COLLATE \"C\" PRIMARY KEY"},
          {"size", "INTEGER NOT NULL", "bigint", "NOT NULL"},
          {"modified_ns", "INTEGER NOT NULL", "bigint", "NOT NULL"},
          {"indexed_bytes", "INTEGER NOT NULL", "bigint", "NOT NULL"},
          {"problem", "TEXT", "text", ""}}},
        // The ledger: spans a stream is missing (first and last sample, microseconds since
        // 1970), with the cause, the reason of a refusal and the time of the request that found
        // nothing.
        {"parvane_missing",
         {{"network", "TEXT NOT NULL", "text", "NOT NULL"},
          {"station", "TEXT NOT NULL", "text", "NOT NULL"},
          {"location", "TEXT NOT NULL", "text", "NOT NULL"},
          {"channel", "TEXT NOT NULL", "text", "NOT NULL"},
          {"first_us", "INTEGER NOT NULL", "bigint", "NOT NULL"},
          {"last_us", "INTEGER NOT NULL", "bigint", "NOT NULL"},
          {"cause", "TEXT NOT NULL", "text", "NOT NULL"},
          {"reason", "TEXT", "text", ""},
          {"asked_us", "INTEGER", "bigint", ""}}},
    };
    return tables;
}

const std::vector<const char*>& archiveIndexes() {
    // Those mseedindex suggests, and the ledger's by stream and start.
    static const std::vector<const char*> indexes = {
        "CREATE INDEX IF NOT EXISTS tsindex_nslcte_idx ON tsindex "
        "(network, station, location, channel, starttime, endtime)",
        "CREATE INDEX IF NOT EXISTS tsindex_filename_idx ON tsindex (filename)",
        "CREATE INDEX IF NOT EXISTS tsindex_updated_idx ON tsindex (updated)",
        "CREATE INDEX IF NOT EXISTS tsindex_summary_nslc_idx ON tsindex_summary "
        "(network, station, location, channel)",
        "CREATE INDEX IF NOT EXISTS parvane_missing_stream_idx ON parvane_missing "
        "(network, station, location, channel, first_us)",
    };
    return indexes;
}

QByteArray archiveTableSql(const ArchiveTable& table, bool postgres) {
    QByteArray sql = QByteArray("CREATE TABLE IF NOT EXISTS ") + table.name + " (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ArchiveColumn& c = table.columns[i];
        sql += (i == 0 ? "" : ", ") + QByteArray(c.name) + ' ';
        if (!postgres)
            sql += c.sqlite;
        else
            sql += QByteArray(c.postgres) + (*c.constraint != '\0' ? " " : "") + c.constraint;
    }
    return sql + ')';
}
