#ifndef PARVANE_OUTPUT_REGULARFILE_H
#define PARVANE_OUTPUT_REGULARFILE_H

#include <QString>

class QFile;

// Opens `path` for reading when it is a regular file (or a symbolic link to one). A FIFO, a
// device such as /dev/zero, a socket or a folder is refused without blocking and without a
// byte read: a reader of tables and data files then never hangs on a pipe nor reads without
// end. False, with *error set to the reason, when the file cannot be opened or is no regular
// file; `file` is then left closed.
bool openRegularFile(const QString& path, QFile* file, QString* error);

#endif
