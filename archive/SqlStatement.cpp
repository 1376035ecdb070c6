/*
 * Runs one prepared statement through the open database's backend and turns the outcome of each
 * call into one sticky error. Binds and steps go through check, which stores the first failure;
 * from then on they leave the backend untouched, so a chain such as bind, bind, run needs a single
 * test at its end.
 */
#include "archive/SqlStatement.h"

#include "archive/ArchiveDatabase.h"
#include "archive/DatabaseBackend.h"

// A closed database has no backend to prepare with, so the message is set here directly.
SqlStatement::SqlStatement(ArchiveDatabase* db, const char* sql) : m_db(db) {
    if (db->backend() == nullptr)
        m_error = QStringLiteral("the archive database is not open");
    else
        check((m_statement = db->backend()->prepare(sql)) != nullptr);
}

// Defined here because the header only declares BackendStatement, and unique_ptr needs the
// complete type to delete it.
SqlStatement::~SqlStatement() = default;

bool SqlStatement::check(bool ok) {
    if (!ok && m_error.isEmpty())
        m_error = m_db->failure();
    return ok;
}

SqlStatement& SqlStatement::bind(int index, int64_t value) {
    if (!failed())
        check(m_statement->bindInteger(index, value));
    return *this;
}

SqlStatement& SqlStatement::bind(int index, double value) {
    if (!failed())
        check(m_statement->bindReal(index, value));
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const QString& text) {
    return bind(index, text.toUtf8());
}

// A null array is replaced by an empty, non-null one; bindOptional is the way to store NULL.
SqlStatement& SqlStatement::bind(int index, const QByteArray& text) {
    if (!failed())
        check(m_statement->bindText(index, text.isNull() ? QByteArray("") : text));
    return *this;
}

SqlStatement& SqlStatement::bindOptional(int index, const QByteArray& text) {
    return text.isNull() ? bindNull(index) : bind(index, text);
}

SqlStatement& SqlStatement::bindNull(int index) {
    if (!failed())
        check(m_statement->bindNull(index));
    return *this;
}

SqlStatement& SqlStatement::bindStream(const MiniSeedCodes& codes) {
    return bind(1, codes.network)
        .bind(2, codes.station)
        .bind(3, codes.recordLocation())
        .bind(4, codes.channel);
}

// The backend's step gives 1 for a row, 0 at the end and a negative number on failure. Both 0 and
// a failure return false, so failed() tells them apart.
bool SqlStatement::next() {
    if (failed())
        return false;
    const int result = m_statement->step();
    return check(result >= 0) && result == 1;
}

bool SqlStatement::run() {
    while (next()) {
    }
    return !failed();
}

bool SqlStatement::run(QString* error) {
    if (run())
        return true;
    *error = m_error;
    return false;
}

// Nothing clears m_error, so a failed statement stays failed after a reset.
void SqlStatement::reset() {
    if (!failed())
        m_statement->reset();
}

bool SqlStatement::isNull(int column) const {
    return failed() || m_statement->isNull(column);
}

int64_t SqlStatement::integer(int column) const {
    return failed() ? 0 : m_statement->integer(column);
}

double SqlStatement::real(int column) const {
    return failed() ? 0 : m_statement->real(column);
}

QByteArray SqlStatement::text(int column) const {
    return failed() ? QByteArray() : m_statement->text(column);
}

QString SqlStatement::string(int column) const {
    return QString::fromUtf8(text(column));
}
