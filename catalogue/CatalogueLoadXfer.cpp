// The XFER half of the catalogue loader: one configuration request gives the streams, their
// sample intervals and their data times.
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CatalogueLoadPrivate.h"
#include "util/util.h"

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace {

// Sends a configuration request and returns the answer; null on failure (xferErrno set).
std::unique_ptr<XferConfig> fetchConfig(const ServerRecord& server,
                                        const CatalogueLoadParams& params) {
    auto config = std::make_unique<XferConfig>(); // both records start zeroed
    auto request = std::make_unique<XferRequest>();
    request->protocol = XFER_PROTOCOL;
    request->type = XFER_CNFREQ;
    request->timeout = 60; // Xfer_Connect2 sets 30, and raises the zero buffer sizes to 16384
    request->clientPid = static_cast<int32_t>(utilProcessId());
    request->clientFlag = 1;
    const QByteArray host = server.host.toLatin1();
    const int sd =
        Xfer_Connect2(host.constData(), server.port, request.get(), config.get(), 1, params.xfer);
    if (sd < 0)
        return nullptr;
    // The configuration answer is all that is needed.
    netShutdown(sd, NET_SHUT_BOTH);
    netCloseSocket(sd);
    return config;
}

// The channel name holds the channel code in its first three characters and the location
// code after them.
StreamCodes streamCodes(const XferStaConfig& station, const XferChnConfig& channel) {
    const QString name = codeFromField(channel.name, XFER_NAMLEN);
    return {codeFromField(station.name, XFER_NAMLEN), name.left(3), catalogueLocation(name.mid(3))};
}

// Calls visit(codes, channel) for every channel of every station the answer holds, in order.
// The counts were checked when the answer was decoded; they are held to the record's size here
// all the same.
template <typename Visit> void forEachChannel(const XferConfig& config, Visit visit) {
    const int nsta = std::clamp(config.nsta, 0, XFER_MAXSTA);
    for (int s = 0; s < nsta; ++s) {
        const XferStaConfig& station = config.sta[s];
        const int nchn = std::clamp(station.nchn, 0, XFER_MAXCHN);
        for (int c = 0; c < nchn; ++c)
            visit(streamCodes(station, station.chn[c]), station.chn[c]);
    }
}

} // namespace

double catalogueXferRate(int32_t sintUs) {
    // The exact interval, not the millisecond-rounded sint: 12500 us is 80 samples per second,
    // where 1 / sint would give 79.99999...
    return sintUs > 0 ? 1.0e6 / sintUs : 0.0;
}

bool readXferCatalogue(const ServerRecord& server, const CatalogueLoadParams& params,
                       CNRTSINFO& fresh) {
    const std::unique_ptr<XferConfig> config = fetchConfig(server, params);
    if (!config)
        return false;
    forEachChannel(*config, [&fresh](const StreamCodes& codes, const XferChnConfig& channel) {
        fresh.AddChannel(codes.sta, codes.chn, codes.loc, catalogueXferRate(channel.sintUs), false,
                         0);
    });
    return true;
}

bool updateXferDataTimes(const ServerRecord& server, const CatalogueLoadParams& params,
                         CNRTSINFO& catalogue) {
    const std::unique_ptr<XferConfig> config = fetchConfig(server, params);
    if (!config)
        return false;
    forEachChannel(*config, [&catalogue](const StreamCodes& codes, const XferChnConfig& channel) {
        setDataTimes(catalogue, codes, channel.beg, channel.end);
    });
    return true;
}
