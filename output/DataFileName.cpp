#include "output/DataFileName.h"

namespace {

bool isOrdinary(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

QByteArray escapeCode(const QString& code) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    for (char c : code.toUtf8()) {
        if (isOrdinary(c)) {
            out += c;
        } else {
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0f];
        }
    }
    return out;
}

} // namespace

QByteArray wfdiscDataFileName(const QString& station, const QString& channel,
                              const QString& location) {
    const bool noLocation = location.isEmpty() || location == QLatin1String("  ");
    return escapeCode(station) + '.' + escapeCode(channel) + '.' +
           (noLocation ? QByteArray("__") : escapeCode(location)) + ".w";
}

bool isSafeDataFileName(const QByteArray& name) {
    if (name.isEmpty() || name.size() > WFDISC_DFILE_WIDTH || name == "." || name == "..")
        return false;
    for (char c : name) {
        if (!isOrdinary(c) && c != '.' && c != '%')
            return false;
    }
    return true;
}
