// Loading the catalogue from a server: the protocol dispatch and the pieces both
// protocols share.
#include "catalogue/CatalogueLoad.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/CatalogueLoadPrivate.h"
#include "config/AppConfig.h"
#include "util/util.h"

#include <cstring>

QString codeFromField(const char* field, size_t width) {
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, width)));
}

QString catalogueLocation(const QString& loc) {
    return loc.isEmpty() ? QStringLiteral("  ") : loc;
}

void setDataTimes(CNRTSINFO& catalogue, const StreamCodes& codes, double tbeg, double tend) {
    const CNRTSSTAINFO* station = catalogue.FindStation(codes.sta);
    CNRTSCHANINFO* channel = station ? station->FindChannel(codes.chn, codes.loc) : nullptr;
    if (!channel)
        return;
    channel->tbeg = tbeg;
    channel->tend = tend;
}

bool loadCatalogueFromServer(CNRTSINFO& catalogue, const ServerRecord& server,
                             const CatalogueLoadParams& params) {
    netStartup();
    // Read into a catalogue of our own, so that a request failing half-way leaves the caller's
    // catalogue as it was.
    CNRTSINFO fresh;
    bool answered = true;
    if (server.protocol == PROTOCOL_ISI)
        answered = readIsiCatalogue(server, params, fresh);
    else if (server.protocol == PROTOCOL_XFER)
        answered = readXferCatalogue(server, params, fresh);
    else
        return true; // no other protocol is spoken: nothing to load
    if (answered)
        catalogue.stations.swap(fresh.stations);
    return answered;
}

bool updateCatalogueDataTimes(CNRTSINFO& catalogue, const ServerRecord& server,
                              const CatalogueLoadParams& params) {
    netStartup();
    if (server.protocol == PROTOCOL_ISI)
        return updateIsiDataTimes(server, params, catalogue);
    if (server.protocol == PROTOCOL_XFER)
        return updateXferDataTimes(server, params, catalogue);
    return true; // no other protocol is spoken: nothing to update
}
