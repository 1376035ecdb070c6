/*
 * Turns stream codes into names for wfdisc data files. Codes are escaped byte by byte and joined
 * with dots; when the result is too long or already taken, a shortened start and a hash of the
 * full name replace it. A separate check accepts just the characters these names are made of.
 */
#include "output/DataFileName.h"

#include <QCryptographicHash>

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
            // Where char is signed, a byte above 0x7f would give a negative index; taken as
            // unsigned, 0xC3 becomes "%C3".
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0f];
        }
    }
    return out;
}

// The start of a data file name that leaves room for "%_", eight hex digits and ".w", cut
// before an escape that would not fit whole.
QByteArray shortenedStem(const QByteArray& wanted) {
    constexpr int kRoom = WFDISC_DFILE_WIDTH - 12;
    QByteArray stem = wanted.endsWith(".w") ? wanted.chopped(2) : wanted;
    if (stem.size() <= kRoom)
        return stem;
    // kRoom is 20, so a "%" at index 19 or 18 starts an escape that runs past the cut and is
    // dropped; one at 17 ends at 19 and stays.
    int cut = kRoom;
    if (stem[cut - 1] == '%')
        cut -= 1;
    else if (stem[cut - 2] == '%')
        cut -= 2;
    return stem.left(cut);
}

QByteArray hashTag(const QByteArray& wanted, int attempt) {
    QByteArray input = wanted;
    // The first attempt hashes the wanted name alone; later ones add "#1", "#2" and so on, so a
    // taken name leads to a different hash input.
    if (attempt > 0)
        input += '#' + QByteArray::number(attempt);
    return QCryptographicHash::hash(input, QCryptographicHash::Sha1).left(4).toHex().toUpper();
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

QByteArray distinctDataFileName(const QByteArray& wanted, const QSet<QByteArray>& taken) {
    if (wanted.size() <= WFDISC_DFILE_WIDTH && !taken.contains(wanted))
        return wanted;
    const QByteArray stem = shortenedStem(wanted);
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = stem + "%_" + hashTag(wanted, attempt) + ".w";
        if (!taken.contains(name))
            return name;
    }
}
