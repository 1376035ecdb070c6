/*
 * Puts together, from plain records and without keeping any state, the one-line texts about
 * servers, failed exchanges and the catalogue. A failure text is joined from the server's address,
 * the cause, the number of attempts and a hint about the protocol; the status text from two counts
 * and the catalogue's origin. The wording is looked up with QCoreApplication::translate during the
 * call, so a text already on screen keeps its old language until the caller asks for it again.
 */
#include "ui/ExchangeTexts.h"

#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"

#include <QCoreApplication>

namespace {

// The two source strings give a correct English singular and plural even with no translation
// loaded. n is passed as well, so that %n is replaced by the number and a translation can choose
// among its own plural forms.
QString attemptCountText(int n) {
    return n == 1 ? QCoreApplication::translate("ExchangeTexts", "%n attempt", nullptr, n)
                  : QCoreApplication::translate("ExchangeTexts", "%n attempts", nullptr, n);
}

// The client's reason is added in brackets for a refused request and a malformed reply only; the
// other named causes stand without it.
QString causeText(const CatalogueExchangeResult& result) {
    // The client's own words, where they add to ours.
    const QString detail =
        result.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(result.reason);
    switch (result.cause) {
    case ExchangeCause::Cancelled:
        return QCoreApplication::translate("ExchangeTexts", "cancelled");
    case ExchangeCause::HostNotFound:
        return QCoreApplication::translate("ExchangeTexts", "the host name could not be resolved");
    case ExchangeCause::ConnectionRefused:
        return QCoreApplication::translate("ExchangeTexts", "connection refused");
    case ExchangeCause::NoAnswer:
        return QCoreApplication::translate("ExchangeTexts", "no answer within the time-out");
    case ExchangeCause::LinkClosed:
        return QCoreApplication::translate("ExchangeTexts", "the server closed the link");
    case ExchangeCause::RequestRefused:
        return QCoreApplication::translate("ExchangeTexts", "the server refused the request") +
               detail;
    case ExchangeCause::MalformedReply:
        return QCoreApplication::translate("ExchangeTexts", "a malformed reply") + detail;
    // A cause without a case of its own ends here and shows the client's reason as it came, not
    // translated.
    default:
        return result.reason.isEmpty()
                   ? QCoreApplication::translate("ExchangeTexts", "unknown error")
                   : result.reason;
    }
}

// "name (host:port)", or "host:port (protocol)" for a server without a name.
QString serverName(const ServerRecord& server) {
    if (server.name.isEmpty())
        return serverAddressText(server);
    return QStringLiteral("%1 (%2:%3)").arg(server.name, server.host).arg(server.port);
}

} // namespace

QString serverAddressText(const ServerRecord& server) {
    // One arg call fills all three places, so a percent sign in the host is not taken for a place
    // marker. Any protocol other than PROTOCOL_XFER is shown as ISI.
    return QStringLiteral("%1:%2 (%3)")
        .arg(server.host, QString::number(server.port),
             server.protocol == PROTOCOL_XFER ? QStringLiteral("XFER") : QStringLiteral("ISI"));
}

QString stationCountText(int n) {
    return n == 1 ? QCoreApplication::translate("ExchangeTexts", "%n station", nullptr, n)
                  : QCoreApplication::translate("ExchangeTexts", "%n stations", nullptr, n);
}

QString channelCountText(int n) {
    return n == 1 ? QCoreApplication::translate("ExchangeTexts", "%n channel", nullptr, n)
                  : QCoreApplication::translate("ExchangeTexts", "%n channels", nullptr, n);
}

QString exchangeFailureText(const ServerRecord& server, const CatalogueExchangeResult& result) {
    QString text = serverAddressText(server) + QStringLiteral(": ") + causeText(result);
    // A count of zero or less is left out, so the line then ends with the cause.
    if (result.attempts > 0)
        text += QStringLiteral(", ") + attemptCountText(result.attempts);
    // The hint brings its own leading semicolon and is empty when it does not apply, so it needs
    // no separator here.
    return text + otherProtocolHint(server, result.problem);
}

QString otherProtocolHint(const ServerRecord& server, ConnectProblem problem) {
    if (problem != ConnectProblem::OtherProtocol)
        return QString();
    // The hint names the opposite of the protocol set for the server, since that one has just
    // failed.
    return server.protocol == PROTOCOL_XFER
               ? QCoreApplication::translate("ExchangeTexts",
                                             "; it may be an ISI server: choose ISI in its "
                                             "Protocol column")
               : QCoreApplication::translate("ExchangeTexts",
                                             "; it may be an XFER server: choose XFER in its "
                                             "Protocol column");
}

QString catalogueStatusText(const CNRTSINFO& catalogue, const CatalogueOrigin& origin) {
    // The origin decides, not the station list: kind None gives this text even if stations are
    // held, while an empty catalogue of another origin reads "0 stations, 0 channels".
    if (origin.kind == CatalogueOrigin::None)
        return QCoreApplication::translate("ExchangeTexts", "No catalogue");
    int channels = 0;
    // All channels count here, marked or not: two stations with 3 and 8 channels give "2 stations,
    // 11 channels".
    for (const CNRTSSTAINFO* station : catalogue.stations)
        channels += int(station->channels.size());
    const QString counts = stationCountText(int(catalogue.stations.size())) + QStringLiteral(", ") +
                           channelCountText(channels);
    if (origin.kind == CatalogueOrigin::Saved)
        return QCoreApplication::translate("ExchangeTexts", "%1 from the saved catalogue")
            .arg(counts);
    // toUTC() makes the hour agree with the "UTC" in the text whatever time zone loadedUtc
    // carries.
    return QCoreApplication::translate("ExchangeTexts", "%1 from %2, %3 UTC")
        .arg(counts, serverName(origin.server),
             origin.loadedUtc.toUTC().toString(QStringLiteral("HH:mm")));
}
