/*
 * Swaps a new wfdisc table and its data files into a folder in two phases. prepare() makes the
 * staged table and reads the rows of the existing tables to decide which writers get a staged data
 * file. Once the rows are written, the caller ends with commit(), which renames and then deletes,
 * or with discard(), which rolls back. commit() relies on the set of old files that prepare()
 * collected.
 */
#include "jobs/TableReplacement.h"

#include "config/SystemErrorText.h"
#include "output/CWfdisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

// Columns of the dir and dfile fields of a CSS 3.0 wfdisc row (0-based start, width).
constexpr int kDirColumn = 148;
constexpr int kDirWidth = 64;
constexpr int kDfileColumn = 213;
constexpr int kDfileWidth = 32;
// Longest line read whole; a longer one is no row (it is read on in pieces and passed over).
constexpr qint64 kMaxLine = 1024;

QString field(const QByteArray& line, int column, int width) {
    return QString::fromLocal8Bit(line.mid(column, width).trimmed());
}

// std::rename replaces an existing target, which QFile::rename refuses to do. commit() takes the
// reason for a failure from errno.
bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

TableReplacement::TableReplacement(const OutputFolder& folder, const QString& table)
    : m_folder(folder), m_table(table) {
    const QFileInfo info(table);
    // Staged in the table's own directory, so that the later rename does not cross file systems.
    m_staged = info.dir().filePath(OutputFolder::stagedTableName(info.fileName()));
}

QString TableReplacement::dataPath(const QString& name) const {
    return QDir::cleanPath(QDir(m_folder.path()).absoluteFilePath(name));
}

QSet<QString> TableReplacement::describedFiles(const QString& path) const {
    QSet<QString> files;
    QFile table(path);
    if (!table.open(QIODevice::ReadOnly))
        return files;
    const QDir tableDir = QFileInfo(path).absoluteDir();
    while (!table.atEnd()) {
        const QByteArray line = table.readLine(kMaxLine);
        // A line needs at least 214 characters to reach the first one of dfile (column 213); a
        // shorter one, such as a blank line, names no file.
        if (line.size() < kDfileColumn + 1)
            continue;
        const QString dir = field(line, kDirColumn, kDirWidth);
        const QString dfile = field(line, kDfileColumn, kDfileWidth);
        // A relative dir counts from the table's own folder, an absolute one stands as it is: in
        // /data/a.wfdisc, dir "." and dfile "x.w" give /data/x.w. Cleaning lets these paths be
        // compared as text with those of dataPath().
        files.insert(QDir::cleanPath(tableDir.absoluteFilePath(dir + QLatin1Char('/') + dfile)));
    }
    return files;
}

QSet<QString> TableReplacement::usedElsewhere() const {
    QSet<QString> used;
    const QDir dir = QFileInfo(m_table).absoluteDir();
    const QString self = QFileInfo(m_table).absoluteFilePath();
    const QStringList tables =
        dir.entryList({QStringLiteral("*.wfdisc")}, QDir::Files | QDir::Hidden);
    for (const QString& name : tables) {
        const QString path = dir.absoluteFilePath(name);
        if (path != self)
            used.unite(describedFiles(path));
    }
    return used;
}

bool TableReplacement::prepare(const QList<CWfdisc*>& writers, QString* error) {
    m_replacing = QFileInfo(m_table).isFile();
    QFile staged(m_staged);
    // Made before any sample is written: a run killed later is known by it not to have put its
    // table in place (OutputFolder::removeLeftovers).
    if (!staged.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = pathErrorText(m_staged, errno);
        return false;
    }
    staged.close();
    m_oldFiles.clear();
    if (!m_replacing)
        return true;
    const QSet<QString> elsewhere = usedElsewhere();
    // Read now because commit() renames over the old table, after which its rows are gone. Files
    // shared with another table drop out here, which keeps them from being deleted in commit().
    m_oldFiles = describedFiles(m_table).subtract(elsewhere);
    for (CWfdisc* writer : writers) {
        const QString name = QString::fromLatin1(writer->dfile);
        if (!elsewhere.contains(dataPath(name)))
            writer->setStagingFile(OutputFolder::stagedDataName(name));
    }
    return true;
}

bool TableReplacement::commit(const QList<CWfdisc*>& writers, QString* error) {
    // Comes first because it is the only step whose failure is reported: no old file has been
    // replaced by a staged one or removed yet.
    if (!renameOver(m_staged, m_table)) {
        *error = pathErrorText(m_table, errno);
        return false;
    }
    QSet<QString> written;
    for (CWfdisc* writer : writers) {
        // A writer without rows does not count as having written: its old data file, if only the
        // old table described it, is removed below.
        if (writer->rowsWritten() == 0)
            continue;
        const QString name = QString::fromLatin1(writer->dfile);
        written.insert(dataPath(name));
        if (!writer->stagingFile().isEmpty())
            renameOver(dataPath(writer->stagingFile()), dataPath(name));
    }
    const QString folder = QDir::cleanPath(QDir(m_folder.path()).absolutePath());
    for (const QString& path : m_oldFiles) {
        // Only what lies in the folder: a row may name a file anywhere.
        if (!written.contains(path) && QFileInfo(path).absolutePath() == folder)
            QFile::remove(path);
    }
    return true;
}

void TableReplacement::discard(const QList<CWfdisc*>& writers) {
    for (CWfdisc* writer : writers)
        writer->rollBack();
    QFile::remove(m_staged);
}
