#include "archive/ArchiveDatabase.h"

#include "archive/ArchiveSchema.h"
#include "archive/PostgresBackend.h"
#include "archive/SqlStatement.h"
#include "archive/SqliteBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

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

bool isPostgresDatabaseName(const QString& name) {
    return name.startsWith(QLatin1String("postgresql://")) ||
           name.startsWith(QLatin1String("postgres://"));
}

QString resolveArchiveDatabase(const QString& root, const QString& given) {
    if (given.isEmpty())
        return archiveDatabasePath(root);
    return isPostgresDatabaseName(given) ? given : QFileInfo(given).absoluteFilePath();
}

QString archiveDatabaseShownName(const QString& name) {
    if (!isPostgresDatabaseName(name))
        return name;
    // postgresql://user:secret@host/db?password=secret: the user and the rest are kept.
    static const QRegularExpression inUser(
        QStringLiteral("^(postgres(?:ql)?://[^:@/?]*):[^@/?]*@"));
    static const QRegularExpression inQuery(QStringLiteral("([?&])password=[^&]*&?"));
    QString shown = name;
    shown.replace(inUser, QStringLiteral("\\1@"));
    shown.replace(inQuery, QStringLiteral("\\1"));
    if (shown.endsWith(QLatin1Char('&')) || shown.endsWith(QLatin1Char('?')))
        shown.chop(1);
    return shown;
}

ArchiveDatabase::ArchiveDatabase() = default;
ArchiveDatabase::~ArchiveDatabase() = default;

void ArchiveDatabase::close() {
    m_backend.reset();
}

sqlite3* ArchiveDatabase::handle() const {
    return m_backend ? m_backend->sqliteHandle() : nullptr;
}

QString ArchiveDatabase::failure(const char* what) {
    if (!m_backend)
        return QStringLiteral("%1: not open").arg(m_path);
    if (m_backend->lastDamaged())
        m_damaged = true;
    return m_backend->failure(m_path, what);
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
    m_path = archiveDatabaseShownName(path);
    m_damaged = false;
    m_postgres = isPostgresDatabaseName(path);
    if (m_postgres)
        m_backend = std::make_unique<PostgresBackend>();
    else
        m_backend = std::make_unique<SqliteBackend>();
    if (!m_backend->open(path, m_path, params.busyTimeoutMs, params.connectTimeoutS, error)) {
        m_damaged = m_backend->lastDamaged();
        close();
        return false;
    }
    if (!transaction([this](QString* e) { return makeTables(e); }, error)) {
        close();
        return false;
    }
    return true;
}

bool ArchiveDatabase::makeTables(QString* error) {
    int64_t version = 0;
    if (!m_backend->prepareSchema() || !m_backend->schemaVersion(&version)) {
        *error = failure();
        return false;
    }
    if (version > kArchiveSchemaVersion) {
        *error = QStringLiteral("%1: made by a newer Parvane (tables of version %2; this one "
                                "knows %3)")
                     .arg(m_path, QString::number(version), QString::number(kArchiveSchemaVersion));
        return false;
    }
    for (const ArchiveTable& table : archiveTables()) {
        if (!execute(m_backend->tableSql(table).constData(), error) || !checkColumns(table, error))
            return false;
    }
    for (const char* sql : archiveIndexes()) {
        if (!execute(sql, error))
            return false;
    }
    if (m_backend->setSchemaVersion(kArchiveSchemaVersion))
        return true;
    *error = failure();
    return false;
}

bool ArchiveDatabase::checkColumns(const ArchiveTable& table, QString* error) {
    std::vector<std::pair<QByteArray, QByteArray>> present;
    if (!m_backend->tableColumns(table.name, &present)) {
        *error = failure();
        return false;
    }
    for (const ArchiveColumn& c : table.columns) {
        const auto found = std::find_if(present.begin(), present.end(),
                                        [&](const auto& p) { return p.first == c.name; });
        if (found == present.end()) {
            *error = QStringLiteral("%1: its table %2 has no column %3: not an archive database")
                         .arg(m_path, QLatin1String(table.name), QLatin1String(c.name));
            return false;
        }
        if (m_backend->typesChecked() && found->second != c.postgres) {
            *error = QStringLiteral("%1: the column %3 of its table %2 is of type %4, not %5: "
                                    "not an archive database")
                         .arg(m_path, QLatin1String(table.name), QLatin1String(c.name),
                              QString::fromUtf8(found->second), QLatin1String(c.postgres));
            return false;
        }
    }
    return true;
}

bool ArchiveDatabase::check(QString* error) {
    QStringList problems;
    if (!m_backend || !m_backend->check(&problems)) {
        *error = failure();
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
    if (!m_backend || !m_backend->begin()) {
        *error = failure();
        return false;
    }
    if (work(error)) {
        if (m_backend->commit())
            return true;
        *error = failure();
    }
    m_backend->rollback();
    return false;
}
