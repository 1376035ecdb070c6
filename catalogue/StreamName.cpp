/*
 * Builds the dotted stream names that messages show, with outer blanks trimmed from the codes and
 * a blank location replaced by its token.
 */
#include "catalogue/StreamName.h"

QString locationToken(const QString& location) {
    const QString code = location.trimmed();
    return code.isEmpty() ? QString::fromLatin1(STREAM_NO_LOCATION) : code;
}

QString streamName(const QString& station, const QString& channel, const QString& location) {
    return station.trimmed() + QLatin1Char('.') + channel.trimmed() + QLatin1Char('.') +
           locationToken(location);
}
