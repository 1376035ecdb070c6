/*
 * Checks whether a stream's codes can go into a miniSEED record unchanged. The codes are tried in
 * turn against their length limits and the permitted characters, and the first problem found
 * becomes the message. Messages show a printable form of the codes, while the checks run on the
 * original bytes.
 */
#include "output/MiniSeedCodes.h"

namespace {

bool recordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

QString printable(const QByteArray& code) {
    QString out;
    for (char c : code)
        out += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar('?');
    return out;
}

// Why one code does not fit, or empty.
QString codeProblem(const char* what, const QByteArray& code, int minLength, int maxLength,
                    const QString& stream) {
    if (code.size() > maxLength)
        return QStringLiteral("%1 code %2 of %3 is longer than %4 characters")
            .arg(QLatin1String(what), printable(code), stream)
            .arg(maxLength);
    // A minimum of 0, as for the location, lets an empty code through.
    if (code.size() < minLength)
        return QStringLiteral("%1 code of %2 is empty").arg(QLatin1String(what), stream);
    for (char c : code) {
        if (!recordCharacter(c))
            return QStringLiteral("%1 code %2 of %3 holds a character miniSEED cannot carry "
                                  "(only A-Z and 0-9)")
                .arg(QLatin1String(what), printable(code), stream);
    }
    return QString();
}

} // namespace

QByteArray MiniSeedCodes::recordLocation() const {
    // Exactly two blanks count as none; a single blank is kept and then refused by the character
    // check.
    return location == "  " ? QByteArray() : location;
}

QString MiniSeedCodes::text() const {
    return printable(network) + '.' + printable(station) + '.' + printable(recordLocation()) + '.' +
           printable(channel);
}

QString miniSeedCodeProblem(const MiniSeedCodes& codes) {
    const QString stream = codes.text();
    QString problem = codeProblem("network", codes.network, 1, 2, stream);
    if (problem.isEmpty())
        problem = codeProblem("station", codes.station, 1, 5, stream);
    if (problem.isEmpty())
        problem = codeProblem("location", codes.recordLocation(), 0, 2, stream);
    if (problem.isEmpty())
        problem = codeProblem("channel", codes.channel, 1, 3, stream);
    return problem;
}
