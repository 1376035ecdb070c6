/*
 * Runs an archive's statements on a PostgreSQL server through libpq, one connection per backend. A
 * portable statement is translated by prepare and sent at its first step, with its values as text;
 * its whole result then stays in the client until reset or destruction. Everything sent after
 * connecting goes through execute, which turns a failure into m_message, the text the callers
 * report. Changes belong between begin and commit or rollback, where an advisory lock lets one
 * writer at a time into a schema. open has to succeed first, since it sets up the session and
 * finds the schema name on which that lock depends.
 */
#include "archive/PostgresBackend.h"

#include "archive/PortableSql.h"

#include <QCryptographicHash>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace {

// How long the connection waits for the server's answer before it takes it as lost: a server
// gone from the network fails a change within this time instead of hanging it for ever.
const char* const kTcpUserTimeoutMs = "60000";
// Seconds of silence on the connection before the system starts probing whether the other end is
// still there.
const char* const kKeepaliveIdleS = "30";

// PostgreSQL's SQLSTATE of a lock not had within lock_timeout.
const char* const kLockNotAvailable = "55P03";

// PostgreSQL's form of each conversion of PortableSql.h; %1 is the expression.
const std::map<QByteArray, const char*>& conversions() {
    // The timespans form strips the outer brackets and splits at '],[': '[1:2],[3:4]' becomes
    // '1:2' and '3:4', then two ranges with both ends included. WITH ORDINALITY numbers the pieces
    // so that the array keeps their order. In timeindex_text the CASE casts only keys that look
    // like numbers, since casting 'latest' would fail the query.
    static const std::map<QByteArray, const char*> forms = {
        {"time", "(%1)::timestamptz"},
        // The fraction only when it is not zero, as tsIndexTimeText writes it.
        {"time_text", "(to_char((%1) AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS') || CASE "
                      "WHEN date_trunc('second', %1) = (%1) THEN '' ELSE "
                      "to_char((%1) AT TIME ZONE 'UTC', '.US') END)"},
        {"timeindex", "(%1)::hstore"},
        // An hstore keeps no order: the pairs in the order of their times, latest last.
        {"timeindex_text",
         "(SELECT string_agg(key || '=>' || value, ',' ORDER BY key = 'latest', CASE WHEN key ~ "
         "'^-?[0-9]+(\\.[0-9]*)?$' THEN key::numeric END) FROM each(%1))"},
        {"timespans",
         "(SELECT array_agg(numrange(split_part(p, ':', 1)::numeric, "
         "split_part(p, ':', 2)::numeric, '[]') ORDER BY o) FROM "
         "unnest(string_to_array(btrim(%1, '[]'), '],[')) WITH ORDINALITY AS s(p, o))"},
        {"timespans_text", "(SELECT string_agg('[' || lower(r) || ':' || upper(r) || ']', ',' "
                           "ORDER BY o) FROM unnest(%1) WITH ORDINALITY AS s(r, o))"},
        {"timerates", "string_to_array(%1, ',')::numeric[]"},
        {"timerates_text", "array_to_string(%1, ',')"},
    };
    return forms;
}

QByteArray converted(const QByteArray& form, const QByteArray& expr) {
    // Every %1 is replaced, so the expression may appear several times in the result, as in
    // time_text. at() throws for an unknown form, which expandPortableSql rules out by checking
    // the name first.
    return QByteArray(conversions().at(form)).replace("%1", expr);
}

// The number of a column's text: integers, and booleans as 1 and 0.
int64_t integerOf(const char* text, int length) {
    // PostgreSQL writes a boolean in text form as t or f, so a boolean column reads as the same 1
    // or 0 an integer column would give.
    if (length == 1 && (*text == 't' || *text == 'f'))
        return *text == 't' ? 1 : 0;
    int64_t value = 0;
    // Reading stops at the first character that isn't part of an integer. Text without leading
    // digits, or a number too large for 64 bits, leaves value at 0.
    std::from_chars(text, text + length, value);
    return value;
}

// One statement with its bound values and, once stepped, its result. It keeps a plain pointer to
// the backend, which must outlive it. The result belongs to the statement, hence no copying.
class PostgresStatement : public BackendStatement {
public:
    PostgresStatement(PostgresBackend* backend, QByteArray sql, int parameters)
        : m_backend(backend), m_sql(std::move(sql)), m_parameters(size_t(parameters)) {}
    ~PostgresStatement() override { PQclear(m_result); }
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    bool bindInteger(int index, int64_t value) override {
        return bindText(index, QByteArray::number(qlonglong(value)));
    }
    bool bindReal(int index, double value) override {
        char text[32];
        // to_chars writes the shortest text that reads back as the same double, with a point
        // whatever the locale; 32 characters are enough for any double.
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
        return bindText(index, QByteArray(text, int(r.ptr - text)));
    }
    bool bindText(int index, const QByteArray& text) override {
        if (index < 1 || size_t(index) > m_parameters.size()) {
            m_backend->setMessage(QStringLiteral("no parameter %1 in the statement").arg(index));
            return false;
        }
        // A null array stands for SQL NULL in m_parameters, so a null text is turned into an empty
        // one here. Only bindNull stores a null array.
        m_parameters[size_t(index - 1)] = text.isNull() ? QByteArray("") : text;
        return true;
    }
    bool bindNull(int index) override {
        // Called for its index check and message; the empty text it stores is replaced by the null
        // array just below.
        if (!bindText(index, QByteArray()))
            return false;
        m_parameters[size_t(index - 1)] = QByteArray();
        return true;
    }
    // Returns 1 on a row, 0 past the last one and -1 on failure. The first call runs the statement
    // and fetches all rows, so other statements can use the connection while these are read. After
    // a failure there is no result, and another call runs the statement again.
    int step() override {
        if (m_result == nullptr) {
            m_result = m_backend->execute(m_sql, m_parameters);
            m_row = -1;
            if (m_result == nullptr)
                return -1;
        }
        return ++m_row < PQntuples(m_result) ? 1 : 0;
    }
    // Keeps the bound values, so the next step runs the statement again with whatever has not been
    // rebound. Values bound while a result is held take effect only after this.
    void reset() override {
        PQclear(m_result);
        m_result = nullptr;
    }
    bool isNull(int column) const override {
        // A position off the rows or columns counts as NULL, so the getters below return 0 or a
        // null text there instead of passing a bad index to libpq.
        return !onRow(column) || PQgetisnull(m_result, m_row, column) != 0;
    }
    int64_t integer(int column) const override {
        return isNull(column) ? 0
                              : integerOf(PQgetvalue(m_result, m_row, column),
                                          PQgetlength(m_result, m_row, column));
    }
    double real(int column) const override { return isNull(column) ? 0 : text(column).toDouble(); }
    QByteArray text(int column) const override {
        if (isNull(column))
            return QByteArray();
        return QByteArray(PQgetvalue(m_result, m_row, column),
                          PQgetlength(m_result, m_row, column));
    }

private:
    bool onRow(int column) const {
        return m_result != nullptr && m_row >= 0 && m_row < PQntuples(m_result) && column >= 0 &&
               column < PQnfields(m_result);
    }

    PostgresBackend* m_backend;
    QByteArray m_sql;
    std::vector<QByteArray> m_parameters; // a null array for NULL
    PGresult* m_result = nullptr;
    int m_row = -1;
};

// The message of libpq's text: its first line, without "ERROR:  ".
QString firstLine(const char* text) {
    QString line = QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0);
    if (line.startsWith(QLatin1String("ERROR:")))
        line = line.mid(6).trimmed();
    return line.isEmpty() ? QStringLiteral("no answer from the server") : line;
}

} // namespace

int64_t postgresLockKey(const char* kind, const QByteArray& schema, const QByteArray& name) {
    // The key has to come out the same in every process that shares the database, or their locks
    // would not meet. The line breaks keep the parts apart, so that "ab" with "c" and "a" with
    // "bc" give different keys.
    const QByteArray hash = QCryptographicHash::hash(
        "parvane\n" + QByteArray(kind) + '\n' + schema + '\n' + name, QCryptographicHash::Sha256);
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | uint8_t(hash[i]);
    // The first byte of the hash becomes the highest of the key, so a hash beginning with 0x80 or
    // more gives a negative number, which PostgreSQL's bigint lock keys allow.
    return int64_t(key);
}

PostgresBackend::~PostgresBackend() {
    PQfinish(m_conn);
}

void PostgresBackend::noteFailure(const PGresult* result) {
    const char* state = result == nullptr ? nullptr : PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // A lock time-out gets a message of its own with the time waited, as the server's wording
    // would not say that another connection is at work.
    if (state != nullptr && QByteArray(state) == kLockNotAvailable) {
        m_message = QStringLiteral("database is locked: another connection is changing it "
                                   "(waited %1 ms)")
                        .arg(m_busyTimeoutMs);
        return;
    }
    // Without a result, or without a primary message in it, the text comes from the connection,
    // which is where libpq describes a lost link.
    const char* primary =
        result == nullptr ? nullptr : PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    m_message = firstLine(primary != nullptr ? primary : PQerrorMessage(m_conn));
}

PGresult* PostgresBackend::execute(const QByteArray& sql,
                                   const std::vector<QByteArray>& parameters) {
    // These pointers reach into the caller's arrays and are needed only during the call. A null
    // pointer is how libpq is told NULL.
    std::vector<const char*> values;
    for (const QByteArray& p : parameters)
        values.push_back(p.isNull() ? nullptr : p.constData());
    // No parameter types are given, so the server infers each from its place in the statement; the
    // final 0 asks for results as text, which the getters expect. A result returned from here is
    // the caller's to free with PQclear.
    PGresult* result = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    noteFailure(result);
    PQclear(result);
    return nullptr;
}

bool PostgresBackend::run(const char* sql) {
    PGresult* result = execute(sql, {});
    // PQclear accepts null, so success and failure need no separate paths. Only the pointer's
    // value is tested afterwards.
    PQclear(result);
    return result != nullptr;
}

bool PostgresBackend::runWithKey(const char* sql, int64_t key) {
    PGresult* result = execute(sql, {QByteArray::number(qlonglong(key))});
    PQclear(result);
    return result != nullptr;
}

bool PostgresBackend::open(const QString& name, const QString& shown, int busyTimeoutMs,
                           int connectTimeoutS, QString* error) {
    m_busyTimeoutMs = busyTimeoutMs;
    const QByteArray uri = name.toUtf8();
    const QByteArray connectTimeout = QByteArray::number(connectTimeoutS);
    // Defaults first: what the URI says overrides them.
    const char* const keywords[] = {"connect_timeout",  "application_name", "keepalives_idle",
                                    "tcp_user_timeout", "dbname",           nullptr};
    const char* const values[] = {connectTimeout.constData(), "parvane",       kKeepaliveIdleS,
                                  kTcpUserTimeoutMs,          uri.constData(), nullptr};
    // The 1 makes libpq expand the URI given as dbname into its settings. Later entries win over
    // earlier ones, which is why dbname stands last.
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_message = firstLine(PQerrorMessage(m_conn));
        *error = failure(shown, "cannot connect to the database");
        return false;
    }
    // The server's notices ("already exists, skipping") are no news to the caller.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    PGresult* schema = nullptr;
    // The chain stops at the first failure, leaving schema null, so there is no result to free on
    // the error path. The lock time-out is at least 1 ms because 0 would switch it off in
    // PostgreSQL and let a lock be waited for without end.
    if (PQsetClientEncoding(m_conn, "UTF8") != 0 || !run("SET TIME ZONE 'UTC'") ||
        !run(
            ("SET lock_timeout = " + QByteArray::number(std::max(1, busyTimeoutMs))).constData()) ||
        (schema = execute("SELECT current_schema()", {})) == nullptr) {
        // Setting the encoding bypasses execute and so leaves no message of its own; the
        // connection's text fills in.
        if (m_message.isEmpty())
            m_message = firstLine(PQerrorMessage(m_conn));
        *error = failure(shown, nullptr);
        return false;
    }
    // current_schema() is NULL when no schema of the search path exists. The name is copied out
    // before PQclear frees the memory it points into.
    const bool none = PQgetisnull(schema, 0, 0) != 0;
    m_schema = none ? QByteArray() : QByteArray(PQgetvalue(schema, 0, 0));
    PQclear(schema);
    if (none) {
        m_message = QStringLiteral("no schema of its search_path exists to hold the tables");
        *error = failure(shown, nullptr);
        return false;
    }
    return true;
}

std::unique_ptr<BackendStatement> PostgresBackend::prepare(const char* portableSql) {
    QByteArray sql;
    int parameters = 0;
    QByteArray error;
    // ?5 becomes $5, so a parameter used twice still takes one value. Nothing is sent to the
    // server here: an error in the SQL itself shows only at the first step.
    if (!expandPortableSql(
            portableSql, [](int n) { return '$' + QByteArray::number(n); }, converted, &sql,
            &parameters, &error)) {
        m_message = QString::fromUtf8(error);
        return nullptr;
    }
    if (m_conn == nullptr) {
        m_message = QStringLiteral("not open");
        return nullptr;
    }
    return std::make_unique<PostgresStatement>(this, std::move(sql), parameters);
}

bool PostgresBackend::begin() {
    if (!run("BEGIN"))
        return false;
    // The lock is tied to the transaction, so commit and rollback both release it without a
    // further call. If it can't be had in time, the transaction just opened is closed again, and
    // rollback preserves the time-out message.
    if (runWithKey("SELECT pg_advisory_xact_lock($1)", postgresLockKey("writer", m_schema, "")))
        return true;
    rollback();
    return false;
}

bool PostgresBackend::commit() {
    PGresult* result = execute("COMMIT", {});
    if (result == nullptr)
        return false;
    // A transaction that a failed statement aborted ends in ROLLBACK, without an error.
    const bool committed = QByteArray(PQcmdStatus(result)) == "COMMIT";
    PQclear(result);
    if (!committed)
        m_message = QStringLiteral("the change was rolled back after a failure within it (%1)")
                        .arg(m_message.isEmpty() ? QStringLiteral("unknown") : m_message);
    return committed;
}

void PostgresBackend::rollback() {
    const QString kept = m_message; // the first failure is the one to tell
    run("ROLLBACK");
    m_message = kept;
}

bool PostgresBackend::prepareSchema() {
    PGresult* present = execute("SELECT 1 FROM pg_extension WHERE extname = 'hstore'", {});
    if (present == nullptr)
        return false;
    // The lock below lasts only to the end of its transaction, so this needs an open one for it to
    // cover the CREATE EXTENSION. A connection that waited may find the extension made meanwhile,
    // which IF NOT EXISTS allows for.
    const bool made = PQntuples(present) > 0;
    PQclear(present);
    // One connection at a time makes the extension (the database's, not the schema's): only
    // when it is missing, so that the archives of other schemas never wait for it.
    return (made || (runWithKey("SELECT pg_advisory_xact_lock($1)",
                                postgresLockKey("extension", QByteArray(), "hstore")) &&
                     run("CREATE EXTENSION IF NOT EXISTS hstore"))) &&
           run("CREATE TABLE IF NOT EXISTS parvane_schema (version integer NOT NULL)");
}

bool PostgresBackend::schemaVersion(int64_t* version) {
    // The aggregate gives exactly one row even for an empty table, and coalesce turns its NULL
    // into 0, so row 0 can be read without a check.
    PGresult* result = execute("SELECT coalesce(max(version), 0) FROM parvane_schema", {});
    if (result == nullptr)
        return false;
    *version = integerOf(PQgetvalue(result, 0, 0), PQgetlength(result, 0, 0));
    PQclear(result);
    return true;
}

bool PostgresBackend::setSchemaVersion(int64_t version) {
    PGresult* result = nullptr;
    // Deleting first keeps a single version row. Both statements belong in one transaction: if
    // only the delete took effect, the version would read as 0.
    const bool ok = run("DELETE FROM parvane_schema") &&
                    (result = execute("INSERT INTO parvane_schema (version) VALUES ($1)",
                                      {QByteArray::number(qlonglong(version))})) != nullptr;
    PQclear(result);
    return ok;
}

QByteArray PostgresBackend::tableSql(const ArchiveTable& table) const {
    return archiveTableSql(table, true);
}

bool PostgresBackend::tableColumns(const char* table,
                                   std::vector<std::pair<QByteArray, QByteArray>>* columns) {
    // to_regclass gives NULL for a table that doesn't exist, so such a table yields no columns and
    // still returns true. Positive numbers leave out the system columns, and dropped columns stay
    // in the catalogue marked as such.
    PGresult* result = execute("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM "
                               "pg_attribute a WHERE a.attrelid = to_regclass($1) AND "
                               "a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                               {QByteArray(table)});
    if (result == nullptr)
        return false;
    // Adds to columns without clearing it, in the order the table defines them.
    for (int row = 0; row < PQntuples(result); ++row)
        columns->emplace_back(PQgetvalue(result, row, 0), PQgetvalue(result, row, 1));
    PQclear(result);
    return true;
}

bool PostgresBackend::check(QStringList*) {
    // The server keeps its own data whole (its write-ahead log, page checksums where the
    // cluster has them): what is checked here is that every table answers.
    for (const ArchiveTable& table : archiveTables()) {
        // An empty table passes, since only the success of the query counts. The first table that
        // fails ends the check with its message in m_message, and the list of problems is left as
        // it was.
        if (!run((QByteArray("SELECT 1 FROM ") + table.name + " LIMIT 1").constData()))
            return false;
    }
    return true;
}
