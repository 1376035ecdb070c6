/*
 * Turns command-line arguments into typed settings in two stages and builds the message texts that
 * go with them. parseCliOptions() checks the form of the arguments against a table and collects
 * raw values; the read functions then check and convert those values. A key in the map has at
 * least one value, which the readers rely on when they call first() after contains(). A failure
 * returns false with *error set, and by then readCliServer() may have filled part of its result.
 */
#include "cli/CliOptions.h"

#include "config/AppConfig.h"
#include "config/CommandLineTexts.h"
#include "util/util.h"

#include <QCoreApplication>

namespace {

// The match is exact and case-sensitive. The result points into table, so it is valid only while
// table lives unchanged.
const CliOption* findOption(const std::vector<CliOption>& table, const QString& name) {
    for (const CliOption& option : table) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Both limits are inclusive, and *out changes only on success. With limits 1 and 65535, "0",
// "65536" and "80x" all fail, as does a number too large for int.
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
        const int eq = arg.indexOf(QLatin1Char('='));
        // For "--port=80" eq is 6, so the name is "--port". Only the first equals sign splits, so
        // "--host=a=b" has the value "a=b".
        const QString name = eq < 0 ? arg : arg.left(eq);
        const CliOption* option = findOption(table, name);
        if (option == nullptr || !name.startsWith(QLatin1String("--"))) {
            *error = unknownOptionText(arg);
            return false;
        }
        if (values->contains(name) && !option->repeatable) {
            *error = QCoreApplication::translate("CliOptions", "%1 given more than once").arg(name);
            return false;
        }
        // Stays empty for a flag, but appending it still creates the key, which is what
        // readCliVerbosity() tests with contains().
        QString value;
        if (option->takesValue) {
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so "--port -5" yields "-5"
                // and leaves the range check to the reader. Advancing i keeps the value from being
                // parsed as an option.
                value = args[++i];
            } else {
                *error = needsValueText(name);
                return false;
            }
        } else if (eq >= 0) {
            *error = QCoreApplication::translate("CliOptions", "%1 takes no value").arg(name);
            return false;
        }
        (*values)[name].append(value);
    }
    return true;
}

bool readCliTime(const QMap<QString, QStringList>& values, const char* name, double now, double* t,
                 QString* error) {
    const QStringList given = values.value(QLatin1String(name));
    if (given.isEmpty())
        return true;
    if (utilParseTime(given.first().toUtf8().constData(), now, t))
        return true;
    *error = badTimeText(QLatin1String(name), given.first());
    return false;
}

std::vector<CliOption> cliServerOptions() {
    // None of these is repeatable, so parseCliOptions() stores at most one value for each and
    // first() sees all that was given.
    return {{"--host", true, false},
            {"--port", true, false},
            {"--protocol", true, false},
            {"--connect-attempts", true, false},
            {"--connect-timeout", true, false},
            {"--quiet", false, false},
            {"--verbose", false, false}};
}

bool readCliServer(const QMap<QString, QStringList>& values, CliServer* server, QString* error) {
    // value(0) gives a null string for an empty list, so a missing --host and an empty "--host="
    // end in the same error.
    const QString host = values.value(QStringLiteral("--host")).value(0);
    if (host.isEmpty()) {
        *error = cliRequiredText(QStringLiteral("--host"));
        return false;
    }
    std::string name;
    // The default goes in before the split, and --port is read after both, so an explicit --port
    // replaces it.
    server->port = DEFAULT_SERVER_PORT;
    if (!utilSplitHostPort(host.toUtf8().constData(), &name, &server->port)) {
        *error = badServerText(QStringLiteral("--host"), host);
        return false;
    }
    server->host = QString::fromStdString(name);
    // Any colon in the host text rules out --port, even when both would name the same port.
    if (host.contains(QLatin1Char(':')) && values.contains(QStringLiteral("--port"))) {
        *error = QCoreApplication::translate(
            "CliOptions", "give the port once: in --host HOST:PORT or with --port P");
        return false;
    }
    if (values.contains(QStringLiteral("--port")) &&
        !parseWholeNumber(values[QStringLiteral("--port")].first(), 1, 65535, &server->port)) {
        *error =
            QCoreApplication::translate("CliOptions", "--port must be a number from 1 to 65535");
        return false;
    }
    // The fallback list gives first() an element when the option is absent. The comparison below
    // is case-sensitive, so "ISI" is refused.
    const QString protocol = values.value(QStringLiteral("--protocol"), {"isi"}).first();
    if (protocol != QLatin1String("isi") && protocol != QLatin1String("xfer")) {
        *error = QCoreApplication::translate("CliOptions", "--protocol must be isi or xfer");
        return false;
    }
    server->protocol = protocol == QLatin1String("isi") ? PROTOCOL_ISI : PROTOCOL_XFER;
    // Without the option, connectAttempts keeps the value it came in with. Zero is accepted
    // because it means no limit.
    if (values.contains(QStringLiteral("--connect-attempts")) &&
        !parseWholeNumber(values[QStringLiteral("--connect-attempts")].first(), 0, 1000000,
                          &server->connectAttempts)) {
        *error = QCoreApplication::translate(
            "CliOptions", "--connect-attempts must be a whole number (0: without end)");
        return false;
    }
    if (values.contains(QStringLiteral("--connect-timeout"))) {
        bool ok = false;
        server->connectTimeout = values[QStringLiteral("--connect-timeout")].first().toDouble(&ok);
        if (!ok || !(server->connectTimeout > 0) || server->connectTimeout > 1.0e6) {
            *error = QCoreApplication::translate(
                "CliOptions", "--connect-timeout must be a number of seconds above 0");
            return false;
        }
    }
    return true;
}

bool readCliVerbosity(const QMap<QString, QStringList>& values, CliVerbosity* verbosity,
                      QString* error) {
    const bool quiet = values.contains(QStringLiteral("--quiet"));
    const bool verbose = values.contains(QStringLiteral("--verbose"));
    if (quiet && verbose) {
        *error =
            QCoreApplication::translate("CliOptions", "--quiet and --verbose exclude each other");
        return false;
    }
    *verbosity =
        quiet ? CliVerbosity::Quiet : (verbose ? CliVerbosity::Verbose : CliVerbosity::Normal);
    return true;
}

QString cliRequiredText(const QString& option) {
    return QCoreApplication::translate("CliOptions", "%1 is required").arg(option);
}

QString cliChoiceText(const QString& option, const QStringList& choices) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside the option text would
    // not be replaced.
    return QCoreApplication::translate("CliOptions", "%1 must be %2")
        .arg(option, choices.join('|'));
}

QString cliExistsText(const QString& file) {
    return QCoreApplication::translate("CliOptions", "%1 exists; give --overwrite to replace it")
        .arg(file);
}

QString cliServerName(const CliServer& server) {
    return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
}

QString cliNoConnection(const CliServer& server, int attempts) {
    QString text =
        QCoreApplication::translate("CliOptions", "no connection to %1").arg(cliServerName(server));
    // The count appears only when attempts were bounded and the number made is known. Singular and
    // plural are separate texts because %n picks a plural form only through a loaded translation.
    if (server.connectAttempts > 0 && attempts > 0)
        text += attempts == 1 ? QCoreApplication::translate("CliOptions", " after %n attempt",
                                                            nullptr, attempts)
                              : QCoreApplication::translate("CliOptions", " after %n attempts",
                                                            nullptr, attempts);
    return text;
}

QString cliConnectTimeoutText(const CliServer& server) {
    // The seconds use the default format of arg(), so 30.0 reads "30" and 2.5 reads "2.5".
    return QCoreApplication::translate("CliOptions",
                                       "no connection to %1 within %2 s (--connect-timeout)")
        .arg(cliServerName(server))
        .arg(server.connectTimeout);
}
