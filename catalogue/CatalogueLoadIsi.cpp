// The ISI half of the catalogue loader: the configuration list gives the streams and their
// rates, the state-of-health list their data times.
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CatalogueLoadPrivate.h"

#include <QByteArray>

#include <cstdlib>
#include <memory>

namespace {

struct EntryArrayFree {
    void operator()(IsiEntryArray* array) const { isiFreeEntryArray(array); }
};
using EntryArrayPtr = std::unique_ptr<IsiEntryArray, EntryArrayFree>;
using ListFetch = IsiEntryArray* (*)(const char*, const IsiConnectionParams*);

// Fetches one list from the server over a connection of its own; null on failure (errno set by
// the ISI client).
EntryArrayPtr fetchList(ListFetch fetch, const ServerRecord& server,
                        const CatalogueLoadParams& params) {
    IsiConnectionParams connection;
    if (params.isi)
        connection = *params.isi;
    else
        isiInitConnectionParams(&connection);
    connection.port = server.port;
    const QByteArray host = server.host.toLatin1();
    return EntryArrayPtr(fetch(host.constData(), &connection));
}

StreamCodes streamCodes(const IsiStreamName& name) {
    return {codeFromField(name.sta, ISI_STALEN), codeFromField(name.chn, ISI_CHNLEN),
            catalogueLocation(codeFromField(name.loc, ISI_LOCLEN))};
}

template <typename Entry> const Entry* entriesOf(const IsiEntryArray& array) {
    return static_cast<const Entry*>(array.entries);
}

} // namespace

double catalogueIsiRate(const IsiSrate& srate) {
    const int factor = srate.factor;
    const int multiplier = srate.multiplier;
    if (factor == 0 || multiplier == 0)
        return 0.0;
    // isiSampleInterval gives |multiplier| / factor for a positive factor, -factor / multiplier
    // for a negative factor and a positive multiplier, and factor / multiplier when both are
    // negative; the rate is the other way up. Only a positive factor with multiplier 1 (or
    // factor -1 with a positive multiplier) gives factor * multiplier (or multiplier), and
    // then this gives exactly that.
    if (factor > 0)
        return static_cast<double>(factor) / std::abs(multiplier);
    if (multiplier > 0)
        return static_cast<double>(multiplier) / -factor;
    return static_cast<double>(multiplier) / factor;
}

bool readIsiCatalogue(const ServerRecord& server, const CatalogueLoadParams& params,
                      CNRTSINFO& fresh) {
    const EntryArrayPtr list = fetchList(isiGetCnfList, server, params);
    if (!list)
        return false;
    const IsiCnfEntry* entries = entriesOf<IsiCnfEntry>(*list);
    for (size_t i = 0; i < list->count; ++i) {
        const StreamCodes codes = streamCodes(entries[i].name);
        fresh.AddChannel(codes.sta, codes.chn, codes.loc, catalogueIsiRate(entries[i].srate), false,
                         0);
    }
    return true;
}

bool updateIsiDataTimes(const ServerRecord& server, const CatalogueLoadParams& params,
                        CNRTSINFO& catalogue) {
    const EntryArrayPtr list = fetchList(isiGetSohList, server, params);
    if (!list)
        return false;
    const IsiSohEntry* entries = entriesOf<IsiSohEntry>(*list);
    for (size_t i = 0; i < list->count; ++i) {
        setDataTimes(catalogue, streamCodes(entries[i].name), entries[i].tofs.value,
                     entries[i].tols.value);
    }
    return true;
}
