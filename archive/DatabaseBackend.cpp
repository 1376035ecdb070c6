/*
 * Words a backend's last failure, so call it before another statement can replace the message.
 */
#include "archive/DatabaseBackend.h"

QString DatabaseBackend::failure(const QString& shown, const char* what) const {
    // Damage outranks what, which is then left out.
    if (lastDamaged())
        return QStringLiteral("%1: the database is damaged or is no SQLite database (%2)")
            .arg(shown, lastMessage());
    if (what == nullptr)
        return QStringLiteral("%1: %2").arg(shown, lastMessage());
    return QStringLiteral("%1: %2: %3").arg(shown, QLatin1String(what), lastMessage());
}
