#include "ui/ExchangeTexts.h"

#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "ui/LangText.h"

namespace {

const CountForms kAttempts = {"attempt", "attempts", "попытка", "попытки", "попыток"};
const CountForms kStations = {"station", "stations", "станция", "станции", "станций"};
const CountForms kChannels = {"channel", "channels", "канал", "канала", "каналов"};

QString causeText(const CatalogueExchangeResult& result, int language) {
    // The client's own words, where they add to ours.
    const QString detail =
        result.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(result.reason);
    switch (result.cause) {
    case ExchangeCause::Cancelled:
        return langText(language, "cancelled", "отменено");
    case ExchangeCause::HostNotFound:
        return langText(language, "the host name could not be resolved",
                        "не удалось найти адрес сервера по имени");
    case ExchangeCause::ConnectionRefused:
        return langText(language, "connection refused", "в соединении отказано");
    case ExchangeCause::NoAnswer:
        return langText(language, "no answer within the time-out", "нет ответа за время ожидания");
    case ExchangeCause::LinkClosed:
        return langText(language, "the server closed the link", "сервер закрыл соединение");
    case ExchangeCause::RequestRefused:
        return langText(language, "the server refused the request", "сервер отклонил запрос") +
               detail;
    case ExchangeCause::MalformedReply:
        return langText(language, "a malformed reply", "искажённый ответ сервера") + detail;
    default:
        return result.reason.isEmpty() ? langText(language, "unknown error", "неизвестная ошибка")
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
    return QStringLiteral("%1:%2 (%3)")
        .arg(server.host, QString::number(server.port),
             server.protocol == PROTOCOL_XFER ? QStringLiteral("XFER") : QStringLiteral("ISI"));
}

QString exchangeFailureText(const ServerRecord& server, const CatalogueExchangeResult& result,
                            int language) {
    QString text = serverAddressText(server) + QStringLiteral(": ") + causeText(result, language);
    if (result.attempts > 0)
        text += QStringLiteral(", ") + langCount(language, result.attempts, kAttempts);
    return text;
}

QString catalogueStatusText(const CNRTSINFO& catalogue, const CatalogueOrigin& origin,
                            int language) {
    if (origin.kind == CatalogueOrigin::None)
        return langText(language, "No catalogue", "Каталог не загружен");
    int channels = 0;
    for (const CNRTSSTAINFO* station : catalogue.stations)
        channels += int(station->channels.size());
    const QString counts = langCount(language, int(catalogue.stations.size()), kStations) +
                           QStringLiteral(", ") + langCount(language, channels, kChannels);
    if (origin.kind == CatalogueOrigin::Saved)
        return langText(language, "%1 from the saved catalogue", "%1 из сохранённого каталога")
            .arg(counts);
    return langText(language, "%1 from %2, %3 UTC", "%1 с сервера %2, %3 UTC")
        .arg(counts, serverName(origin.server),
             origin.loadedUtc.toUTC().toString(QStringLiteral("HH:mm")));
}
