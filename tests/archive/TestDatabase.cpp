/*
 * Gives a test an empty database, either an SQLite file or a PostgreSQL schema of its own, and
 * reads PostgreSQL tables back in the text form that the SQLite reader produces. For PostgreSQL
 * the server's URI is found first, then a schema is created and its name put into the URI, so that
 * whoever connects with that URI works inside the schema. The destructor drops the schema again.
 * Reading fixes the session's time zone and date style before it selects, since the conversions to
 * text depend on both.
 */
#include "tests/archive/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <unistd.h>

namespace archivetest {

namespace {

// PQfinish is also due for a connection that failed, as libpq allocates the object either way.
struct ConnectionCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

// On failure the message is copied out before the connection is closed, because its text belongs
// to the connection.
Connection connect(const QString& uri, QString* error) {
    Connection c(PQconnectdb(uri.toUtf8().constData()));
    if (PQstatus(c.get()) != CONNECTION_OK) {
        *error = uri + ": " + QString::fromUtf8(PQerrorMessage(c.get())).trimmed();
        return nullptr;
    }
    // libpq prints notices to stderr by default; DROP SCHEMA would otherwise clutter the test
    // output with them.
    PQsetNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr);
    return c;
}

// Several statements may stand in one string: PQexec stops at the first that fails, and otherwise
// returns the last one's result. Both statuses count as success, since commands such as SET return
// no rows.
bool run(PGconn* c, const QByteArray& sql, QString* error) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        *error = QString::fromUtf8(sql) + ": " + QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQclear(r);
    return ok;
}

QString quoted(const QString& text) {
    return '\'' + QString(text).replace('\'', QStringLiteral("''")) + '\'';
}

// "2021-01-01 12:01:11.1+00" (DateStyle ISO, UTC) as "2021-01-01T12:01:11.100000".
QString timeText(const QString& value) {
    // Only "+00" is cut off, so the session must be in UTC. A time without a fraction stays
    // without one: "2021-01-01 12:00:00+00" becomes "2021-01-01T12:00:00".
    QString t = value;
    t.replace(' ', 'T');
    t.remove(QRegularExpression(QStringLiteral("\\+00$")));
    const qsizetype point = t.indexOf('.');
    if (point >= 0)
        t = t.left(point + 1) + t.mid(point + 1).leftJustified(6, '0');
    return t;
}

// An hstore's pairs ("k"=>"v", ...) as the index's text: by time, latest last.
QString timeIndexText(const QString& value) {
    static const QRegularExpression pair(QStringLiteral("\"([^\"]*)\"=>\"([^\"]*)\""));
    std::vector<std::pair<QString, QString>> pairs;
    for (const QRegularExpressionMatch& m : pair.globalMatch(value))
        pairs.emplace_back(m.captured(1), m.captured(2));
    // An hstore does not keep the order its pairs were written in. Keys compare as numbers, so 9
    // comes before 10, which text order would reverse. When just one key is "latest" the other
    // goes first; two equal keys give false, as std::sort requires.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const bool al = a.first == QLatin1String("latest");
        const bool bl = b.first == QLatin1String("latest");
        return al != bl ? bl : (!al && a.first.toDouble() < b.first.toDouble());
    });
    QStringList parts;
    for (const auto& [k, v] : pairs)
        parts.append(k + "=>" + v);
    return parts.join(',');
}

// {"[S1,E1]","[S2,E2]"} as "[S1:E1],[S2:E2]".
QString timeSpansText(const QString& value) {
    // The pattern picks out the ranges closed at both ends and passes over the braces, quotes and
    // commas of the array's text.
    static const QRegularExpression range(QStringLiteral("\\[([^,\\]]*),([^\\]]*)\\]"));
    QStringList parts;
    for (const QRegularExpressionMatch& m : range.globalMatch(value))
        parts.append('[' + m.captured(1) + ':' + m.captured(2) + ']');
    return parts.join(',');
}

// A REAL as SQLite's quote() writes it: 15 significant digits, a point always.
QString realLiteral(const QString& value) {
    // "20" becomes "20.0", while "0.05" and a number with an exponent stay as they are.
    QString t = QString::number(value.toDouble(), 'g', 15);
    if (!t.contains('.') && !t.contains('e'))
        t += QStringLiteral(".0");
    return t;
}

// The types the page of the index's form gives the columns in PostgreSQL.
const std::map<QString, QString>& pageTypes() {
    static const std::map<QString, QString> types = {
        {"starttime", "timestamp with time zone"},
        {"endtime", "timestamp with time zone"},
        {"filemodtime", "timestamp with time zone"},
        {"updated", "timestamp with time zone"},
        {"scanned", "timestamp with time zone"},
        {"samplerate", "numeric"},
        {"byteoffset", "bigint"},
        {"bytes", "bigint"},
        {"timeindex", "hstore"},
        {"timespans", "numrange[]"},
        {"timerates", "numeric[]"},
    };
    return types;
}

// The type is the name format_type gives, with any modifier, so numeric(10,2) would not match
// "numeric". An unexpected type fails the test but still returns the raw value, which keeps the
// row readable.
QString literal(const QString& type, const QString& value) {
    if (type == QLatin1String("text"))
        return quoted(value);
    if (type == QLatin1String("timestamp with time zone"))
        return quoted(timeText(value));
    if (type == QLatin1String("numeric"))
        return realLiteral(value);
    if (type == QLatin1String("hstore"))
        return quoted(timeIndexText(value));
    if (type == QLatin1String("numrange[]"))
        return quoted(timeSpansText(value));
    // Drops the array's braces: {1,20} becomes '1,20'.
    if (type == QLatin1String("numeric[]"))
        return quoted(value.mid(1, value.size() - 2));
    if (type == QLatin1String("integer") || type == QLatin1String("bigint"))
        return value;
    ADD_FAILURE() << "a column of type " << type.toStdString();
    return value;
}

// Numbers the schemas of this process; the process id in the name keeps test programs running side
// by side apart.
std::atomic<int> schemas{0};

} // namespace

// The environment variable wins over the state file, in which the first "uri " or "unavailable "
// line decides. An empty result comes with the reason in *why; on success *why is left alone.
QString pgTestServerUri(QString* why) {
    const QByteArray given = qgetenv("PARVANE_TEST_PGURI");
    if (!given.isEmpty())
        return QString::fromUtf8(given);
    QFile state(QStringLiteral(PARVANE_TEST_PGSTATE));
    if (state.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : state.readAll().split('\n')) {
            if (line.startsWith("uri "))
                return QString::fromUtf8(line.mid(4));
            if (line.startsWith("unavailable ")) {
                *why = "PostgreSQL cases skipped: " + QString::fromUtf8(line.mid(12));
                return QString();
            }
        }
    }
    *why = QStringLiteral("PostgreSQL cases skipped: no test server (ctest starts one for these "
                          "tests; scripts/test.sh exports PARVANE_TEST_PGURI)");
    return QString();
}

// New tables land in the schema, which is first in the search path, while objects in public stay
// visible. The blank, "=" and "," must be encoded to stand inside a URI parameter: t12_1 gives
// "options=-c%20search_path%3Dt12_1%2Cpublic".
QString pgSchemaUri(const QString& base, const QString& schema) {
    return base + (base.contains('?') ? '&' : '?') + "options=" +
           QString::fromLatin1(
               QUrl::toPercentEncoding("-c search_path=" + schema.toUtf8() + ",public"));
}

bool pgExecute(const QString& uri, const QString& sql, QString* error) {
    Connection c = connect(uri, error);
    return c && run(c.get(), sql.toUtf8(), error);
}

TestDatabase::TestDatabase(Backend backend, const QString& folder, const QString& file) {
    if (backend == Backend::Sqlite) {
        m_name = QDir(folder).filePath(file);
        // A file left by an earlier run would bring its rows into this test.
        QFile::remove(m_name);
        return;
    }
    m_server = pgTestServerUri(&m_why);
    if (m_server.isEmpty())
        return;
    // Process ids are used again over time, so a schema of this name may remain from a run that
    // ended early; hence the DROP before the CREATE.
    const QString schema = QStringLiteral("t%1_%2").arg(::getpid()).arg(++schemas);
    QString error;
    if (!pgExecute(m_server,
                   QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema),
                   &error)) {
        // A server was named: not reaching it is a failure, not a reason to skip.
        ADD_FAILURE() << error.toStdString();
        m_why = error;
        return;
    }
    // Set only once the schema exists, because the destructor takes a non-empty m_schema as the
    // order to drop it.
    m_schema = schema;
    m_name = pgSchemaUri(m_server, schema);
}

// An SQLite file is left in its folder. CASCADE takes the tables along with the schema.
TestDatabase::~TestDatabase() {
    QString error;
    if (!m_schema.isEmpty() &&
        !pgExecute(m_server, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema), &error))
        ADD_FAILURE() << error.toStdString();
}

QStringList pgTableRows(const QString& uri, const char* table) {
    QStringList rows;
    QString error;
    Connection c = connect(uri, &error);
    // These settings last as long as the connection, so the SELECT below has to use the same one.
    if (!c || !run(c.get(), "SET TIME ZONE 'UTC'; SET DateStyle = 'ISO'", &error)) {
        ADD_FAILURE() << error.toStdString();
        return rows;
    }
    const char* name[] = {table};
    // to_regclass finds the table through the URI's search path and gives NULL for an unknown
    // name, which leaves no columns. Ordering by attnum without dropped columns matches the order
    // of SELECT *, and the rows below rely on that to pair values with columns by position.
    PGresult* info = PQexecParams(c.get(),
                                  "SELECT attname, format_type(atttypid, atttypmod) FROM "
                                  "pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 "
                                  "AND NOT attisdropped ORDER BY attnum",
                                  1, nullptr, name, nullptr, nullptr, 0);
    std::vector<std::pair<QString, QString>> columns;
    for (int i = 0; i < PQntuples(info); ++i)
        columns.emplace_back(QString::fromUtf8(PQgetvalue(info, i, 0)),
                             QString::fromUtf8(PQgetvalue(info, i, 1)));
    PQclear(info);
    for (const auto& [column, type] : columns) {
        const auto page = pageTypes().find(column);
        if (QLatin1String(table) == QLatin1String("tsindex") && page != pageTypes().end()) {
            EXPECT_EQ(type.toStdString(), page->second.toStdString()) << column.toStdString();
        }
    }
    PGresult* select = PQexec(c.get(), (QByteArray("SELECT * FROM ") + table).constData());
    // A failed SELECT is reported here and holds no tuples, so the loop adds nothing.
    EXPECT_EQ(PQresultStatus(select), PGRES_TUPLES_OK) << PQerrorMessage(c.get());
    for (int r = 0; r < PQntuples(select); ++r) {
        QStringList row;
        for (int i = 0; i < int(columns.size()) && i < PQnfields(select); ++i) {
            const QString value = QString::fromUtf8(PQgetvalue(select, r, i));
            // PQgetvalue returns an empty string for NULL as well, so only PQgetisnull tells NULL
            // from an empty text, written as ''.
            row.append(columns[size_t(i)].first + '=' +
                       (PQgetisnull(select, r, i) ? QStringLiteral("NULL")
                                                  : literal(columns[size_t(i)].second, value)));
        }
        rows.append(row.join('|'));
    }
    PQclear(select);
    rows.sort();
    return rows;
}

} // namespace archivetest
