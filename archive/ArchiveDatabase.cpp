#include "archive/ArchiveDatabase.h"

#include "archive/SqlStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The form of Parvane's own tables; a file made by a newer form is refused.
constexpr int64_t kSchemaVersion = 1;

// The tables and their indexes. tsindex and tsindex_summary have the columns (names, order and
// types) that mseedindex gives them; the indexes are those it suggests.
const char* const kTables[] = {
    "CREATE TABLE IF NOT EXISTS tsindex (network TEXT, station TEXT, location TEXT, "
    "channel TEXT, quality TEXT, version INTEGER, starttime TEXT, endtime TEXT, "
    "samplerate REAL, filename TEXT, byteoffset INTEGER, bytes INTEGER, hash TEXT, "
    "timeindex TEXT, timespans TEXT, timerates TEXT, format TEXT, filemodtime TEXT, "
    "updated TEXT, scanned TEXT)",
    "CREATE TABLE IF NOT EXISTS tsindex_summary (network TEXT, station TEXT, location TEXT, "
    "channel TEXT, earliest TEXT, latest TEXT, updt TEXT)",
    // The files indexed: what the index knows of each (its size and modification time when it
    // was read, and the bytes up to the end of its last whole record read), and what was
    // wrong with it.
    "CREATE TABLE IF NOT EXISTS parvane_files (filename TEXT PRIMARY KEY, size INTEGER NOT NULL, "
    "modified_ns INTEGER NOT NULL, indexed_bytes INTEGER NOT NULL, problem TEXT)",
    // The ledger: spans a stream is missing (first and last sample, microseconds since 1970),
    // with the cause, the reason of a refusal and the time of the request that found nothing.
    "CREATE TABLE IF NOT EXISTS parvane_missing (network TEXT NOT NULL, station TEXT NOT NULL, "
    "location TEXT NOT NULL, channel TEXT NOT NULL, first_us INTEGER NOT NULL, "
    "last_us INTEGER NOT NULL, cause TEXT NOT NULL, reason TEXT, asked_us INTEGER)",
};

const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS tsindex_nslcte_idx ON tsindex "
    "(network, station, location, channel, starttime, endtime)",
    "CREATE INDEX IF NOT EXISTS tsindex_filename_idx ON tsindex (filename)",
    "CREATE INDEX IF NOT EXISTS tsindex_updated_idx ON tsindex (updated)",
    "CREATE INDEX IF NOT EXISTS tsindex_summary_nslc_idx ON tsindex_summary "
    "(network, station, location, channel)",
    "CREATE INDEX IF NOT EXISTS parvane_missing_stream_idx ON parvane_missing "
    "(network, station, location, channel, first_us)",
};

const char* const kTsindexColumns[] = {
    "network",   "station",    "location", "channel",     "quality", "version", "starttime",
    "endtime",   "samplerate", "filename", "byteoffset",  "bytes",   "hash",    "timeindex",
    "timespans", "timerates",  "format",   "filemodtime", "updated", "scanned", nullptr};
const char* const kSummaryColumns[] = {"network",  "station", "location", "channel",
                                       "earliest", "latest",  "updt",     nullptr};
const char* const kFilesColumns[] = {"filename",      "size",    "modified_ns",
                                     "indexed_bytes", "problem", nullptr};
const char* const kMissingColumns[] = {"network", "station", "location", "channel",  "first_us",
                                       "last_us", "cause",   "reason",   "asked_us", nullptr};

bool renameIfThere(const QString& from, const QString& to, QString* error) {
    if (!QFileInfo::exists(from))
        return true;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QStringLiteral("cannot rename %1 to %2: %3")
                 .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

} // namespace

QString archiveDatabasePath(const QString& root) {
    return QDir(root).filePath(QStringLiteral("archive.sqlite"));
}

bool setAsideDamagedDatabase(const QString& path, QString* movedTo, QString* error) {
    *movedTo = path + QStringLiteral(".damaged");
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(*movedTo + QLatin1String(suffix));
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!renameIfThere(path + QLatin1String(suffix), *movedTo + QLatin1String(suffix), error))
            return false;
    }
    return renameIfThere(path, *movedTo, error);
}

ArchiveDatabase::~ArchiveDatabase() {
    close();
}

void ArchiveDatabase::close() {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

QString ArchiveDatabase::failure(const char* what) {
    QString message =
        m_db == nullptr ? QStringLiteral("not open") : QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = m_db == nullptr ? SQLITE_MISUSE : sqlite3_extended_errcode(m_db) & 0xff;
    // A write the system refused (a full disk, a file too large): its own reason too.
    if (code == SQLITE_IOERR && sqlite3_system_errno(m_db) != 0)
        message += QStringLiteral(" (%1)").arg(
            QString::fromLocal8Bit(std::strerror(sqlite3_system_errno(m_db))));
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        m_damaged = true;
        return QStringLiteral("%1: the database is damaged or is no SQLite database (%2)")
            .arg(m_path, message);
    }
    if (what == nullptr)
        return QStringLiteral("%1: %2").arg(m_path, message);
    return QStringLiteral("%1: %2: %3").arg(m_path, QLatin1String(what), message);
}

bool ArchiveDatabase::execute(const char* sql, QString* error) {
    SqlStatement statement(this, sql);
    if (statement.run())
        return true;
    *error = statement.error();
    return false;
}

bool ArchiveDatabase::open(const QString& path, QString* error, const Params& params) {
    close();
    m_path = path;
    m_damaged = false;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        // A folder, a pipe or a device: SQLite would fail on it, or wait on a pipe for ever.
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        *error = failure("cannot open the database");
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, params.busyTimeoutMs);
    // The first statement reads the file's header: a file that is no database fails here.
    if (!execute("PRAGMA journal_mode=WAL", error) ||
        !execute("PRAGMA synchronous=NORMAL", error) ||
        !transaction([this](QString* e) { return makeTables(e); }, error)) {
        close();
        return false;
    }
    return true;
}

bool ArchiveDatabase::makeTables(QString* error) {
    SqlStatement version(this, "PRAGMA user_version");
    if (!version.next()) {
        *error = version.failed() ? version.error() : failure("no schema version");
        return false;
    }
    if (version.integer(0) > kSchemaVersion) {
        *error = QStringLiteral("%1: made by a newer Parvane (tables of version %2; this one "
                                "knows %3)")
                     .arg(m_path)
                     .arg(version.integer(0))
                     .arg(kSchemaVersion);
        return false;
    }
    for (const char* sql : kTables) {
        if (!execute(sql, error))
            return false;
    }
    if (!checkColumns("tsindex", kTsindexColumns, error) ||
        !checkColumns("tsindex_summary", kSummaryColumns, error) ||
        !checkColumns("parvane_files", kFilesColumns, error) ||
        !checkColumns("parvane_missing", kMissingColumns, error))
        return false;
    for (const char* sql : kIndexes) {
        if (!execute(sql, error))
            return false;
    }
    return execute("PRAGMA user_version=1", error);
}

bool ArchiveDatabase::checkColumns(const char* table, const char* const* columns, QString* error) {
    SqlStatement info(this, "SELECT name FROM pragma_table_info(?1)");
    info.bind(1, QByteArray(table));
    QList<QByteArray> present;
    while (info.next())
        present.append(info.text(0));
    if (info.failed()) {
        *error = info.error();
        return false;
    }
    for (const char* const* c = columns; *c != nullptr; ++c) {
        if (!present.contains(QByteArray(*c))) {
            *error = QStringLiteral("%1: its table %2 has no column %3: not an archive database")
                         .arg(m_path, QLatin1String(table), QLatin1String(*c));
            return false;
        }
    }
    return true;
}

bool ArchiveDatabase::check(QString* error) {
    SqlStatement check(this, "PRAGMA quick_check");
    QStringList problems;
    while (check.next()) {
        const QString line = check.string(0);
        if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("***")))
            problems.append(line); // the lines after the heading "*** in database main ***"
    }
    if (check.failed()) {
        *error = check.error();
        return false;
    }
    if (problems.isEmpty())
        return true;
    m_damaged = true;
    *error = QStringLiteral("%1: the database is damaged (%2)")
                 .arg(m_path, problems.mid(0, 3).join(QStringLiteral("; ")));
    return false;
}

bool ArchiveDatabase::transaction(const std::function<bool(QString*)>& work, QString* error) {
    if (!execute("BEGIN IMMEDIATE", error))
        return false;
    if (work(error) && execute("COMMIT", error))
        return true;
    QString ignored; // the first failure is the one to tell
    execute("ROLLBACK", &ignored);
    return false;
}
