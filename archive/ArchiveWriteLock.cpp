/*
 * Hands a writer's lock to PostgreSQL or to a lock file; acquire chooses by the database's name,
 * so held has to come after it.
 */
#include "archive/ArchiveWriteLock.h"

#include "archive/ArchiveDatabase.h"

bool ArchiveWriteLock::acquire(const QString& root, const QString& database,
                               const std::vector<MiniSeedCodes>& streams, const QString& command,
                               QString* error) {
    m_postgres = isPostgresDatabaseName(database);
    return m_postgres ? m_streams.acquire(database, streams, command, error)
                      : m_file.acquire(root, command, error);
}

// With a lock file nothing is asked and *error stays untouched.
bool ArchiveWriteLock::held(QString* error) {
    return !m_postgres || m_streams.held(error);
}
