/*
 * Takes one PostgreSQL advisory lock per stream on a connection of its own, then records in a
 * table who took them. acquire drops what was held, opens the database, works out the sorted keys,
 * takes the locks and writes the holder rows; a failure on the way releases everything. The locks
 * decide who may write, while the rows only let a refused process name the holder. The connection,
 * the lock list and the schema name are shared by the methods, and held compares the list with
 * what the server still shows for the session.
 */
#include "archive/ArchiveStreamLocks.h"

#include "archive/PostgresBackend.h"
#include "archive/SqlStatement.h"
#include "output/LockHolder.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <algorithm>
#include <optional>

namespace {

// Who holds each stream's lock, written by the holder once it has the lock; backend is the
// server's process of its connection, so that a row of a holder gone is known for one.
const char* const kHolderTable =
    "CREATE TABLE IF NOT EXISTS parvane_locks (stream text PRIMARY KEY, command text NOT NULL, "
    "pid bigint NOT NULL, host text NOT NULL, started timestamp with time zone NOT NULL, "
    "backend integer NOT NULL)";

struct StreamHolder {
    QString command;
    qint64 pid = 0;
    QString host;
    QString started;
};

// The name is part of the lock's key and also the key of the holder's row, so every writer of an
// archive has to form it alike.
QByteArray streamName(const MiniSeedCodes& c) {
    return c.network + '.' + c.station + '.' + c.recordLocation() + '.' + c.channel;
}

// Why the stream is taken, from the holder its row names.
QString heldText(const QString& stream, const QString& database,
                 const std::optional<StreamHolder>& by) {
    // No live holder was found: it may have the lock but not yet have written its row, or have let
    // go between the refusal and the question.
    if (!by)
        return QCoreApplication::translate(
                   "ArchiveStreamLocks",
                   "another process is writing the stream %1 of the archive whose database is %2 "
                   "(it left no word of who it is); try again when it has finished")
            .arg(stream, database);
    const QString pid = QString::number(by->pid);
    // A follow does not end by itself, so the advice is to stop it and not to try again later.
    if (by->command == QLatin1String("follow"))
        return QCoreApplication::translate(
                   "ArchiveStreamLocks",
                   "a follow (process %1 on %2, started %3) is writing the stream %4 and goes on "
                   "until it is stopped; stop it first")
            .arg(pid, by->host, by->started, stream);
    if (by->command == QLatin1String("sync"))
        return QCoreApplication::translate(
                   "ArchiveStreamLocks",
                   "a sync (process %1 on %2, started %3) is writing the stream %4; try again when "
                   "it has finished")
            .arg(pid, by->host, by->started, stream);
    return QCoreApplication::translate(
               "ArchiveStreamLocks",
               "%1 (process %2 on %3, started %4) is writing the stream %5; try again when it has "
               "finished")
        .arg(by->command, pid, by->host, by->started, stream);
}

} // namespace

ArchiveStreamLocks::ArchiveStreamLocks() = default;

ArchiveStreamLocks::~ArchiveStreamLocks() {
    release();
}

// Also right when nothing is held: the destructor, a new acquire and its failures all come through
// here.
void ArchiveStreamLocks::release() {
    if (m_db) {
        // Only informs: the locks go with the connection.
        SqlStatement remove(m_db.get(),
                            "DELETE FROM parvane_locks WHERE backend = pg_backend_pid()");
        // The result is not looked at: a row left behind is passed over by holderText, which wants
        // a granted lock of the row's backend.
        remove.run();
    }
    m_db.reset();
    m_locks.clear();
}

bool ArchiveStreamLocks::acquire(const QString& database, const std::vector<MiniSeedCodes>& streams,
                                 const QString& command, QString* error, const Params& params) {
    release();
    if (!isPostgresDatabaseName(database)) {
        *error = QCoreApplication::translate(
                     "ArchiveStreamLocks", "the locks of streams are kept in a PostgreSQL database "
                                           "(postgresql://...); %1 is none")
                     .arg(database);
        return false;
    }
    m_db = std::make_unique<ArchiveDatabase>();
    if (!m_db->open(database, error, params.database)) {
        m_db.reset();
        return false;
    }
    SqlStatement schema(m_db.get(), "SELECT current_schema()");
    // The table is made only once the schema's name has been read, so a failure of that first
    // query leaves *error to be set below.
    const bool ok = schema.next() && m_db->transaction(
                                         [this](QString* e) {
                                             SqlStatement make(m_db.get(), kHolderTable);
                                             return make.run(e);
                                         },
                                         error);
    if (schema.failed())
        *error = schema.error();
    if (!ok) {
        release();
        return false;
    }
    // Advisory locks are shared by a whole database, so the schema goes into the key to tell apart
    // the same stream in two schemas.
    m_schema = schema.text(0);
    for (const MiniSeedCodes& codes : streams) {
        const QByteArray name = streamName(codes);
        // A stream given twice must be listed once: pg_locks shows one row for a lock the session
        // takes twice, so held would otherwise expect more rows than there are.
        if (std::none_of(m_locks.begin(), m_locks.end(),
                         [&](const Lock& l) { return l.stream == name; }))
            m_locks.push_back({name, postgresLockKey("stream", m_schema, name)});
    }
    // In one order everywhere: two holders waiting for each other's streams never deadlock.
    std::sort(m_locks.begin(), m_locks.end(),
              [](const Lock& a, const Lock& b) { return a.key < b.key; });
    if (lockAll(params, error) && writeHolders(command, error))
        return true;
    // Closing the connection also gives back the locks taken before the one refused, which makes
    // it all or none.
    release();
    return false;
}

// Takes the locks in key order and stops at the first one not had, leaving the release of the
// earlier ones to acquire.
bool ArchiveStreamLocks::lockAll(const Params& params, QString* error) {
    const bool wait = params.waitMs > 0;
    if (wait) {
        // The false makes the setting last for the session and not just a transaction. The timeout
        // counts for each lock anew: with 1000 ms and three busy streams, the wait can come near 3
        // s.
        SqlStatement timeout(m_db.get(), "SELECT set_config('lock_timeout', ?1, false)");
        timeout.bind(1, QByteArray::number(params.waitMs));
        if (!timeout.run(error))
            return false;
    }
    for (const Lock& lock : m_locks) {
        // pg_advisory_lock returns no value of use, so IS NOT NULL turns its return into a true;
        // both forms then read as 1 when the lock is had.
        SqlStatement take(m_db.get(), wait ? "SELECT pg_advisory_lock(?1) IS NOT NULL"
                                           : "SELECT pg_try_advisory_lock(?1)");
        take.bind(1, lock.key);
        if (take.next() && take.integer(0) == 1)
            continue;
        // With a wait, running out of time arrives as a failed statement, so a failure then leads
        // to the question of the holder. If that query fails too, its error is the one reported.
        if (take.failed() && !wait) {
            *error = take.error();
            return false;
        }
        // Refused, or not had within the wait: who has it?
        holderText(lock, error);
        return false;
    }
    return true;
}

void ArchiveStreamLocks::holderText(const Lock& lock, QString* error) {
    SqlStatement holder(m_db.get(),
                        "SELECT l.command, l.pid, l.host, {time_text:l.started} FROM "
                        "parvane_locks l WHERE l.stream = ?1 AND EXISTS (SELECT 1 FROM "
                        "pg_locks k WHERE k.locktype = 'advisory' AND k.granted AND k.pid = "
                        "l.backend AND k.database = (SELECT oid FROM pg_database WHERE datname = "
                        "current_database()) AND k.classid::bigint = ?2 AND k.objid::bigint = ?3 "
                        "AND k.objsubid = 1)");
    // pg_locks shows a 64-bit key as two unsigned halves, classid the high and objid the low one,
    // with objsubid 1. Unsigned first, so that a negative key splits rightly: 0x0000000500000007
    // gives 5 and 7, and -1 gives 4294967295 twice.
    const auto key = uint64_t(lock.key);
    holder.bind(1, lock.stream).bind(2, int64_t(key >> 32)).bind(3, int64_t(key & 0xffffffffU));
    std::optional<StreamHolder> by;
    if (holder.next())
        by = StreamHolder{holder.string(0), holder.integer(1), holder.string(2),
                          holder.string(3) + QLatin1Char('Z')};
    *error = holder.failed() ? holder.error()
                             : heldText(QString::fromUtf8(lock.stream), m_db->path(), by);
}

// Runs only after lockAll, so a row replaced here is that of a holder that no longer has the
// stream's lock. One transaction writes the rows of all streams or none.
bool ArchiveStreamLocks::writeHolders(const QString& command, QString* error) {
    const LockHolder me = LockHolder::now(command);
    return m_db->transaction(
        [&](QString* e) {
            SqlStatement put(m_db.get(),
                             "INSERT INTO parvane_locks (stream, command, pid, host, started, "
                             "backend) VALUES (?1, ?2, ?3, ?4, {time:?5}, pg_backend_pid()) ON "
                             "CONFLICT (stream) DO UPDATE SET command = excluded.command, pid = "
                             "excluded.pid, host = excluded.host, started = excluded.started, "
                             "backend = excluded.backend");
            for (const Lock& lock : m_locks) {
                // One statement serves all the streams, so it is reset before the next values are
                // bound.
                put.reset();
                put.bind(1, lock.stream)
                    .bind(2, command)
                    .bind(3, int64_t(me.pid))
                    .bind(4, QSysInfo::machineHostName())
                    .bind(5, me.started);
                if (!put.run(e))
                    return false;
            }
            return true;
        },
        error);
}

bool ArchiveStreamLocks::held(QString* error) {
    if (!m_db || m_locks.empty()) {
        *error = QCoreApplication::translate("ArchiveStreamLocks", "no locks of streams are held");
        return false;
    }
    // At least as many locks, not exactly as many, since any other advisory lock of the session
    // with a 64-bit key is counted too: for three streams 3 or 4 rows pass, 2 do not.
    SqlStatement count(m_db.get(), "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                                   "AND granted AND objsubid = 1 AND pid = pg_backend_pid()");
    if (count.next() && count.integer(0) >= int64_t(m_locks.size()))
        return true;
    *error = count.failed() ? count.error()
                            : QCoreApplication::translate(
                                  "ArchiveStreamLocks", "the locks of the streams in %1 were lost")
                                  .arg(m_db->path());
    return false;
}
