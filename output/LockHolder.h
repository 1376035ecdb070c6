#ifndef PARVANE_OUTPUT_LOCKHOLDER_H
#define PARVANE_OUTPUT_LOCKHOLDER_H

#include <QString>

#include <optional>

// Who holds a lock file, as the holder writes it into the file once it has the lock: one line
// "COMMAND PID STARTED", STARTED the UTC time it took the lock ("2027-01-03T15:00:00Z"). The
// line only informs (flock on the file is the lock): a process refused the lock names the
// holder from it, and names none when the file holds no such line (an empty file, another
// program's, one written over by hand).
struct LockHolder {
    QString command; // the command of parvane-cli (or the program) holding it: "sync", "follow"
    qint64 pid = 0;
    QString started;

    // This process, holding a lock for command from now on.
    static LockHolder now(const QString& command);
};

// Empties the open lock file fd and writes the holder's line into it (a command of letters a-z
// and '-', at most 16). False when the line cannot be written: the file then names no holder,
// and the lock is held all the same.
bool writeLockHolder(int fd, const LockHolder& holder);
// The holder the open lock file fd names: its first line, when it is one of the form above;
// nothing otherwise (at most 128 bytes are read).
std::optional<LockHolder> readLockHolder(int fd);

#endif
