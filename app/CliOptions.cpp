/*
 * Turns the raw argument list into checked values in two stages. parseCliOptions first sorts the
 * arguments by option name into a map, judging only their form against a table; the readers then
 * take texts from that map and convert them to times, channels and a server record. Failures
 * travel as a false return, with a message for the user in *error where the function has that
 * parameter. Nothing here keeps state between calls apart from compiled patterns, but the map
 * given to parseCliOptions should start empty, since its content is what reveals a repeated
 * option.
 */
#include "app/CliOptions.h"

#include "config/AppConfig.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace {

// Matches the whole name, with no abbreviations. The result points into table and is valid only as
// long as the table is.
const CliOption* findOption(const std::vector<CliOption>& table, const QString& name) {
    for (const CliOption& option : table) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

bool parseEpoch(const QString& text, double* seconds) {
    static const QRegularExpression epoch(QStringLiteral("^\\d{1,12}(\\.\\d+)?$"));
    if (!epoch.match(text).hasMatch())
        return false;
    bool ok = false;
    *seconds = text.toDouble(&ok); // QString numbers do not follow the C locale
    return ok;
}

bool parseIso(const QString& text, double* seconds) {
    // The final Z is optional and changes nothing, since the time is taken as UTC either way.
    // Other zone offsets do not match.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?Z?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the shape. 2021-02-30 and 25:00:00 get past it and are refused here,
    // as is a seconds value of 60.
    if (!date.isValid() || !time.isValid())
        return false;
    // The zone is given explicitly because QDateTime would otherwise take the date and time as
    // local.
    const QDateTime utc(date, time, QTimeZone::utc());
    // The captured fraction begins with its point, so ".5" becomes "0.5" and adds 0.5 to the whole
    // seconds. 2021-01-01T00:00:00.5 gives 1609459200.5.
    const double fraction = m.captured(7).isEmpty() ? 0.0 : ("0" + m.captured(7)).toDouble();
    *seconds = double(utc.toSecsSinceEpoch()) + fraction;
    return true;
}

// Both limits are allowed values. *out is written only on success, so a default already stored
// there survives a bad text; a number too large for int fails through ok.
bool parseWholeNumber(const QString& text, int low, int high, int* out) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

bool parseCliOptions(const QStringList& args, const std::vector<CliOption>& table,
                     QMap<QString, QStringList>* values, QString* error) {
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        // Only the first "=" separates name and value: "--out=a=b.wfdisc" gives the name --out and
        // the value "a=b.wfdisc".
        const int eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        const CliOption* option = findOption(table, name);
        if (option == nullptr || !name.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option '%1'").arg(arg);
            return false;
        }
        if (values->contains(name) && !option->repeatable) {
            *error = QStringLiteral("%1 given more than once").arg(name);
            return false;
        }
        QString value;
        // A value after "=" wins and may be empty. Otherwise the next argument is taken as it
        // stands, even with leading dashes, and ++i keeps the loop from reading it again as an
        // option.
        if (option->takesValue) {
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
        } else if (eq >= 0) {
            *error = QStringLiteral("%1 takes no value").arg(name);
            return false;
        }
        (*values)[name].append(value);
    }
    return true;
}

// The order of the two attempts does not matter: the ISO form needs dashes and a T, which the
// epoch pattern excludes.
bool parseCliTime(const QString& text, double* seconds) {
    return parseEpoch(text, seconds) || parseIso(text, seconds);
}

bool parseCliChannels(const QStringList& values, std::vector<CliChannel>* channels,
                      QString* error) {
    static const QRegularExpression stream(
        QStringLiteral("^([A-Za-z0-9_-]{1,7})\\.([A-Za-z0-9_-]{3})(?:\\.([A-Za-z0-9_-]{1,2}))?$"));
    for (const QString& value : values) {
        // Empty parts are kept by split, so a trailing or doubled comma is an error. Blanks around
        // a stream are trimmed: "PAR2.BHZ.00, PAR2.HNZ.00" gives two streams.
        for (const QString& text : value.split(QLatin1Char(','))) {
            const QRegularExpressionMatch m = stream.match(text.trimmed());
            if (!m.hasMatch()) {
                *error =
                    QStringLiteral("bad channel '%1': expected STA.CHN or STA.CHN.LOC").arg(text);
                return false;
            }
            // Empty when no location was given. "--" fits the pattern because the hyphen is an
            // allowed character, so both spellings end up as the same two blanks. Streams are
            // appended as they are read, so those before a bad one remain in channels.
            const QString loc = m.captured(3);
            channels->push_back(
                {m.captured(1), m.captured(2),
                 loc.isEmpty() || loc == QLatin1String("--") ? QStringLiteral("  ") : loc});
        }
    }
    return true;
}

std::vector<CliOption> cliServerOptions() {
    return {{"--host", true, false},
            {"--port", true, false},
            {"--protocol", true, false},
            {"--connect-attempts", true, false}};
}

// Fills the server step by step; after false it may hold a mix of new and default values.
bool readCliServer(const QMap<QString, QStringList>& values, CliServer* server, QString* error) {
    server->host = values.value(QStringLiteral("--host")).value(0);
    if (server->host.isEmpty()) {
        *error = QStringLiteral("--host is required");
        return false;
    }
    // Set before the option is looked at, because parseWholeNumber writes only when it succeeds.
    server->port = DEFAULT_SERVER_PORT;
    if (values.contains(QStringLiteral("--port")) &&
        !parseWholeNumber(values[QStringLiteral("--port")].first(), 1, 65535, &server->port)) {
        *error = QStringLiteral("--port must be a number from 1 to 65535");
        return false;
    }
    const QString protocol = values.value(QStringLiteral("--protocol"), {"isi"}).first();
    if (protocol != QLatin1String("isi") && protocol != QLatin1String("xfer")) {
        *error = QStringLiteral("--protocol must be isi or xfer");
        return false;
    }
    server->protocol = protocol == QLatin1String("isi") ? PROTOCOL_ISI : PROTOCOL_XFER;
    // Without the option the field keeps the value the caller's CliServer already had, which is
    // CLI_DEFAULT_CONNECT_ATTEMPTS for a fresh one.
    if (values.contains(QStringLiteral("--connect-attempts")) &&
        !parseWholeNumber(values[QStringLiteral("--connect-attempts")].first(), 0, 1000000,
                          &server->connectAttempts)) {
        *error = QStringLiteral("--connect-attempts must be a whole number (0: without end)");
        return false;
    }
    return true;
}

QString cliServerName(const CliServer& server) {
    return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
}

QString cliNoConnection(const CliServer& server) {
    QString text = QStringLiteral("no connection to %1").arg(cliServerName(server));
    // With 0 there is no limit to name, so the count is left out; 1 gives "after 1 attempt" and 3
    // "after 3 attempts".
    if (server.connectAttempts > 0)
        text += QStringLiteral(" after %1 %2")
                    .arg(server.connectAttempts)
                    .arg(server.connectAttempts == 1 ? "attempt" : "attempts");
    return text;
}
