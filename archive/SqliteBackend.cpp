/*
 * Implements the archive's database backend on one SQLite connection. SQL passes through prepare,
 * which expands the portable form before SQLite compiles it; execute, the transaction calls and
 * the schema queries all build on that. Results come back as plain flags, and the reason is
 * fetched afterwards through lastMessage and lastDamaged, so it has to be read before another call
 * on the connection replaces it.
 */
#include "archive/SqliteBackend.h"

#include "archive/PortableSql.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

namespace {

// Owns the handle it is given and finalizes it once, hence no copying.
class SqliteStatement : public BackendStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool bindInteger(int index, int64_t value) override {
        return sqlite3_bind_int64(m_statement, index, sqlite3_int64(value)) == SQLITE_OK;
    }
    bool bindReal(int index, double value) override {
        return sqlite3_bind_double(m_statement, index, value) == SQLITE_OK;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, since the array may be a
    // temporary that is gone before the step. The length is passed in bytes, so no terminating
    // zero is searched for.
    bool bindText(int index, const QByteArray& text) override {
        return sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bindNull(int index) override { return sqlite3_bind_null(m_statement, index) == SQLITE_OK; }
    // Every code other than a row or the end, a busy time-out included, becomes -1.
    int step() override {
        const int result = sqlite3_step(m_statement);
        return result == SQLITE_ROW ? 1 : result == SQLITE_DONE ? 0 : -1;
    }
    // Bindings survive sqlite3_reset. Its return value only repeats the failure of the last step,
    // which step has already reported.
    void reset() override { sqlite3_reset(m_statement); }
    bool isNull(int column) const override {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    int64_t integer(int column) const override {
        return int64_t(sqlite3_column_int64(m_statement, column));
    }
    double real(int column) const override { return sqlite3_column_double(m_statement, column); }
    // sqlite3_column_text must come before sqlite3_column_bytes: it may convert the value to
    // UTF-8, and the length has to be that of the converted text. The bytes are copied because
    // SQLite's pointer lasts only until the next step, reset or finalize. SQL NULL gives a null
    // array.
    QByteArray text(int column) const override {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        if (bytes == nullptr)
            return QByteArray();
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

// The v2 close accepts a null handle, and with statements still unfinalized it puts off the real
// close until the last of them is gone.
SqliteBackend::~SqliteBackend() {
    sqlite3_close_v2(m_db);
}

QString SqliteBackend::lastMessage() const {
    if (!m_message.isEmpty())
        return m_message;
    if (m_db == nullptr)
        return QStringLiteral("not open");
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // A write the system refused (a full disk, a file too large): its own reason too.
    if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_IOERR && sqlite3_system_errno(m_db) != 0)
        message += QStringLiteral(" (%1)").arg(
            QString::fromLocal8Bit(std::strerror(sqlite3_system_errno(m_db))));
    return message;
}

// The low byte of an extended code is its primary code: 778 (SQLITE_IOERR_WRITE) & 0xff is 10,
// SQLITE_IOERR. With m_message set the failure came from expanding the SQL, so SQLite's code does
// not belong to it.
bool SqliteBackend::lastDamaged() const {
    if (!m_message.isEmpty() || m_db == nullptr)
        return false;
    const int code = sqlite3_extended_errcode(m_db) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool SqliteBackend::execute(const char* sql) {
    std::unique_ptr<BackendStatement> statement = prepare(sql);
    if (!statement)
        return false;
    int result = 0;
    while ((result = statement->step()) == 1) {
    }
    return result == 0;
}

// The unnamed parameter is the connection time-out, which a local file does not need. When opening
// fails, m_db keeps whatever handle SQLite made, so that its message can still be read; the
// destructor closes it.
bool SqliteBackend::open(const QString& name, const QString& shown, int busyTimeoutMs, int,
                         QString* error) {
    m_message.clear();
    const QFileInfo info(name);
    if (info.exists() && !info.isFile()) {
        // A folder, a pipe or a device: SQLite would fail on it, or wait on a pipe for ever.
        *error = QStringLiteral("%1: not a regular file").arg(shown);
        return false;
    }
    // NOMUTEX leaves out the connection's own lock: two threads must not use it at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(name).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        *error = failure(shown, "cannot open the database");
        return false;
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // The first statement reads the file's header: a file that is no database fails here.
    if (!execute("PRAGMA journal_mode=WAL") || !execute("PRAGMA synchronous=NORMAL")) {
        *error = failure(shown, nullptr);
        return false;
    }
    return true;
}

std::unique_ptr<BackendStatement> SqliteBackend::prepare(const char* portableSql) {
    // Drops the message of an earlier expansion, which would otherwise hide SQLite's own in
    // lastMessage.
    m_message.clear();
    QByteArray sql;
    int parameters = 0;
    QByteArray error;
    // The columns hold the texts: the conversions go.
    const bool expanded = expandPortableSql(
        portableSql, [](int n) { return '?' + QByteArray::number(n); },
        [](const QByteArray&, const QByteArray& expr) { return expr; }, &sql, &parameters, &error);
    if (!expanded) {
        m_message = QString::fromUtf8(error);
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    if (m_db == nullptr ||
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        // On an error the handle is null, and finalizing null does nothing.
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(statement);
}

bool SqliteBackend::begin() {
    return execute("BEGIN IMMEDIATE");
}

bool SqliteBackend::commit() {
    return execute("COMMIT");
}

// m_message is saved because execute calls prepare, which clears it.
void SqliteBackend::rollback() {
    const QString kept = m_message; // the first failure is the one to tell
    execute("ROLLBACK");
    m_message = kept;
}

// A database whose version was never set gives 0.
bool SqliteBackend::schemaVersion(int64_t* version) {
    std::unique_ptr<BackendStatement> statement = prepare("PRAGMA user_version");
    if (!statement || statement->step() != 1)
        return false;
    *version = statement->integer(0);
    return true;
}

bool SqliteBackend::setSchemaVersion(int64_t version) {
    return execute(("PRAGMA user_version=" + QByteArray::number(qlonglong(version))).constData());
}

QByteArray SqliteBackend::tableSql(const ArchiveTable& table) const {
    return archiveTableSql(table, false);
}

bool SqliteBackend::tableColumns(const char* table,
                                 std::vector<std::pair<QByteArray, QByteArray>>* columns) {
    std::unique_ptr<BackendStatement> info =
        prepare("SELECT name, type FROM pragma_table_info(?1)");
    if (!info || !info->bindText(1, QByteArray(table)))
        return false;
    int result = 0;
    while ((result = info->step()) == 1)
        columns->emplace_back(info->text(0), info->text(1));
    return result == 0;
}

// True means that the check ran to its end, not that the database is sound: what it found is in
// problems, which gains nothing when SQLite answers with the single row "ok". quick_check is
// faster than integrity_check because it does not compare the indexes' content with their tables.
bool SqliteBackend::check(QStringList* problems) {
    std::unique_ptr<BackendStatement> check = prepare("PRAGMA quick_check");
    if (!check)
        return false;
    int result = 0;
    while ((result = check->step()) == 1) {
        const QString line = QString::fromUtf8(check->text(0));
        if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("***")))
            problems->append(line); // the lines after the heading "*** in database main ***"
    }
    return result == 0;
}
