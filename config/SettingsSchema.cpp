/*
 * Builds the settings names that depend on a number, station or server, from the fixed parts in
 * the header. Loading and saving must both use these functions, or saved values would not be found
 * again.
 */
#include "config/SettingsSchema.h"

namespace SettingsSchema {

namespace {

// The number is plain decimal without padding: server 12 keeps its port under server12_port.
QString serverKey(int n, QLatin1String suffix) {
    return QStringLiteral("server") + QString::number(n) + suffix;
}

} // namespace

QString Servers::hostKey(int n) {
    return serverKey(n, QLatin1String(""));
}

QString Servers::nameKey(int n) {
    return serverKey(n, QLatin1String("_name"));
}

QString Servers::portKey(int n) {
    return serverKey(n, QLatin1String("_port"));
}

QString Servers::protocolKey(int n) {
    return serverKey(n, QLatin1String("_protocol"));
}

QString Servers::networkKey(int n) {
    return serverKey(n, QLatin1String("_network"));
}

QString Catalogue::selectionSection(const QString& serverKey) {
    return StationsSection + u'_' + serverKey;
}

QString Catalogue::stationSelectionSection(const QString& station, const QString& serverKey) {
    return station + u'_' + serverKey;
}

} // namespace SettingsSchema
