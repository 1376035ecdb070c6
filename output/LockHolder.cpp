/*
 * Keeps a one-line record of a lock's holder in the lock file itself. Writer and reader test the
 * line against the same pattern, so what is written is also what can be read back.
 */
#include "output/LockHolder.h"

#include "util/util.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>

#include <unistd.h>

namespace {

const QRegularExpression& holderLine() {
    // Nothing anchors the end, so text after the first newline is ignored.
    static const QRegularExpression line(
        QStringLiteral("^([a-z-]{1,16}) ([1-9][0-9]{0,9}) "
                       "([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z)\\n"));
    return line;
}

} // namespace

LockHolder LockHolder::now(const QString& command) {
    return {command, qint64(utilProcessId()),
            QDateTime::currentDateTimeUtc().toString(Qt::ISODate)};
}

bool writeLockHolder(int fd, const LockHolder& holder) {
    const QByteArray line = QStringLiteral("%1 %2 %3\n")
                                .arg(holder.command)
                                .arg(holder.pid)
                                .arg(holder.started)
                                .toLatin1();
    // Emptying comes before the test, so a refused command still erases the previous holder's
    // line.
    if (::ftruncate(fd, 0) != 0 || !holderLine().match(QString::fromLatin1(line)).hasMatch())
        return false;
    return ::pwrite(fd, line.constData(), size_t(line.size()), 0) == ssize_t(line.size());
}

std::optional<LockHolder> readLockHolder(int fd) {
    // The longest accepted line takes 49 bytes: 16 + 10 + 20 and three separators.
    char bytes[128];
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    if (got <= 0)
        return std::nullopt;
    const QRegularExpressionMatch m =
        holderLine().match(QString::fromLatin1(bytes, qsizetype(got)));
    if (!m.hasMatch())
        return std::nullopt;
    return LockHolder{m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
}
