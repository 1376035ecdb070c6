#include "archive/SqlStatement.h"

#include "archive/ArchiveDatabase.h"

#include <sqlite3.h>

SqlStatement::SqlStatement(ArchiveDatabase* db, const char* sql) : m_db(db) {
    if (db->handle() == nullptr)
        m_error = QStringLiteral("the archive database is not open");
    else
        check(sqlite3_prepare_v2(db->handle(), sql, -1, &m_statement, nullptr));
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(m_statement);
}

bool SqlStatement::check(int result) {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return true;
    if (m_error.isEmpty())
        m_error = m_db->failure();
    return false;
}

SqlStatement& SqlStatement::bind(int index, int64_t value) {
    if (!failed())
        check(sqlite3_bind_int64(m_statement, index, sqlite3_int64(value)));
    return *this;
}

SqlStatement& SqlStatement::bind(int index, double value) {
    if (!failed())
        check(sqlite3_bind_double(m_statement, index, value));
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const QString& text) {
    return bind(index, text.toUtf8());
}

SqlStatement& SqlStatement::bind(int index, const QByteArray& text) {
    if (!failed())
        check(sqlite3_bind_text(m_statement, index, text.isNull() ? "" : text.constData(),
                                int(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqlStatement& SqlStatement::bindOptional(int index, const QByteArray& text) {
    return text.isNull() ? bindNull(index) : bind(index, text);
}

SqlStatement& SqlStatement::bindNull(int index) {
    if (!failed())
        check(sqlite3_bind_null(m_statement, index));
    return *this;
}

SqlStatement& SqlStatement::bindStream(const MiniSeedCodes& codes) {
    return bind(1, codes.network)
        .bind(2, codes.station)
        .bind(3, codes.recordLocation())
        .bind(4, codes.channel);
}

bool SqlStatement::next() {
    if (failed())
        return false;
    const int result = sqlite3_step(m_statement);
    return check(result) && result == SQLITE_ROW;
}

bool SqlStatement::run() {
    while (next()) {
    }
    return !failed();
}

void SqlStatement::reset() {
    if (!failed())
        sqlite3_reset(m_statement);
}

bool SqlStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int64_t SqlStatement::integer(int column) const {
    return int64_t(sqlite3_column_int64(m_statement, column));
}

double SqlStatement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

QByteArray SqlStatement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (bytes == nullptr)
        return QByteArray();
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

QString SqlStatement::string(int column) const {
    return QString::fromUtf8(text(column));
}
