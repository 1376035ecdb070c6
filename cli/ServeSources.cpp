/*
 * Reads a text of servers, one source to a line, into ServeSource records. readServeSources loads
 * the file and passes its text to parseServeSources, which strips comments and blank lines and
 * gives the rest to parseLine. That one checks the server, protocol, network and selectors in turn
 * and stops at the first fault with a reason; the levels above put the place before it, first the
 * line number and then the path.
 */
#include "cli/ServeSources.h"

#include "config/AppConfig.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

// "host" or "host:port" into the server record.
bool readHostPort(const QString& text, CliServer* server) {
    std::string host;
    server->port = DEFAULT_SERVER_PORT;
    if (!utilSplitHostPort(text.toUtf8().constData(), &host, &server->port))
        return false;
    server->host = QString::fromStdString(host);
    return true;
}

// The protocol word of a line into the server record.
bool readProtocol(const QString& word, ServeProtocols protocols, CliServer* server,
                  QString* error) {
    server->protocol = PROTOCOL_ISI;
    if (word.compare(QLatin1String("isi"), Qt::CaseInsensitive) == 0)
        return true;
    if (protocols == ServeProtocols::IsiOrXfer) {
        server->protocol = PROTOCOL_XFER;
        if (word.compare(QLatin1String("xfer"), Qt::CaseInsensitive) == 0)
            return true;
        *error =
            QCoreApplication::translate("CliServe", "protocol '%1': must be isi or xfer").arg(word);
        return false;
    }
    *error = QCoreApplication::translate("CliServe", "protocol '%1': only isi is offered live")
                 .arg(word);
    return false;
}

bool parseLine(const QString& line, const CliServer& defaults, ServeProtocols protocols,
               ServeSource* source, QString* error) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    static const QRegularExpression networkCode(QStringLiteral("^[A-Za-z0-9]{1,2}$"));
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    // Host, protocol, network and at least one selector make four words.
    if (words.size() < 4) {
        *error = QCoreApplication::translate(
            "CliServe", "expected 'host[:port] protocol network selectors...'");
        return false;
    }
    // Starts from the defaults, so that what a line cannot give keeps their values; host, port and
    // protocol are overwritten next.
    source->server = defaults;
    if (!readHostPort(words[0], &source->server)) {
        *error =
            QCoreApplication::translate(
                "CliServe", "bad server '%1': expected host or host:port, port from 1 to 65535")
                .arg(words[0]);
        return false;
    }
    if (!readProtocol(words[1], protocols, &source->server, error))
        return false;
    if (!networkCode.match(words[2]).hasMatch()) {
        *error = QCoreApplication::translate("CliServe", "bad network code '%1'").arg(words[2]);
        return false;
    }
    source->network = words[2].toUpper().toLatin1();
    // The words as written with single blanks between them: lines that differ only in spacing get
    // the same key, but "iu" and "IU" give different ones.
    source->key = words.join(' ');
    return parseCliChannels(words.mid(3), &source->selectors, error);
}

} // namespace

bool parseServeSources(const QString& text, const CliServer& defaults,
                       std::vector<ServeSource>* sources, QString* error,
                       ServeProtocols protocols) {
    // Gathered apart, so that *sources is unchanged when a line fails.
    std::vector<ServeSource> out;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Cuts from the first '#' on, so "host isi IU ANMO # old" leaves its first four words;
        // trimming also removes the carriage return of a CRLF line end.
        const QString line = lines[i].section('#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        ServeSource source;
        QString why;
        // The number reported is i + 1, and skipped lines count too, so it matches the line in the
        // file.
        if (!parseLine(line, defaults, protocols, &source, &why)) {
            *error = QCoreApplication::translate("CliServe", "line %1: %2").arg(i + 1).arg(why);
            return false;
        }
        out.push_back(source);
    }
    *sources = out;
    return true;
}

bool readServeSources(const QString& path, const CliServer& defaults,
                      std::vector<ServeSource>* sources, QString* error, ServeProtocols protocols) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // A servers file is a few lines; a larger one is not one.
    constexpr qint64 kMaxBytes = 1 << 20;
    // One byte over the limit is asked for, which tells a file of exactly 1 MiB, accepted, from a
    // longer one without reading it whole.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    QString why;
    if (bytes.size() > kMaxBytes) {
        *error = QCoreApplication::translate("CliServe", "%1: longer than 1 MiB").arg(path);
        return false;
    }
    if (!parseServeSources(QString::fromUtf8(bytes), defaults, sources, &why, protocols)) {
        *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}
