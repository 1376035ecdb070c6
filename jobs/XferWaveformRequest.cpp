/*
 * Turns the selected channels of a catalogue into an XFER waveform request.
 * fillXferWaveformRequest sets the fixed fields and walks the stations; fillStation adds the
 * channels of each, taking their start times from the caller's function, so a first request and a
 * resumed one can share this code.
 */
#include "jobs/XferWaveformRequest.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "util/util.h"
#include "xfer/xfer.h"

#include <QString>

namespace {

// Stores the channel entries of one station; returns how many it asks for.
int fillStation(XferStaRequest* entry, const CNRTSSTAINFO& station, double end,
                const std::function<double(const CNRTSSTAINFO&, const CNRTSCHANINFO&)>& from) {
    boundedCopy(entry->name, station.name.toLatin1().constData(), XFER_NAMLEN);
    int count = 0;
    for (const CNRTSCHANINFO* channel : station.channels) {
        const double beg = from(station, *channel);
        // A start equal to end is still asked for; only a later one is dropped.
        if (!channel->selected || beg > end)
            continue;
        if (count < XFER_MAXCHN) {
            XferChnRequest& chn = entry->chn[count];
            const QString loc = channel->lcode.trimmed().isEmpty() ? QString() : channel->lcode;
            boundedCopy(chn.name, (channel->name + loc).toLatin1().constData(), XFER_NAMLEN);
            chn.beg = beg;
            chn.end = end;
        }
        ++count;
    }
    // Can exceed XFER_MAXCHN, so it must not be used alone as the bound for reading chn.
    entry->nchn = count;
    return count;
}

} // namespace

int fillXferWaveformRequest(
    XferRequest* req, const CNRTSINFO& catalogue, double end,
    const std::function<double(const CNRTSSTAINFO&, const CNRTSCHANINFO&)>& from) {
    req->protocol = XFER_PROTOCOL;
    req->type = XFER_WAVREQ;
    req->timeout = 60;
    req->sndbuf = 0;
    req->rcvbuf = 0;
    req->clientPid = static_cast<int32_t>(utilProcessId());
    req->clientFlag = 1;
    req->wav.format = XFER_WAVGEN1;
    req->wav.compress = 0;
    req->wav.option = 1;
    int stations = 0;
    int channels = 0;
    XferStaRequest spare; // takes the entries of stations beyond the limit
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        XferStaRequest* entry = stations < XFER_MAXSTA ? &req->wav.sta[stations] : &spare;
        const int n = fillStation(entry, *station, end, from);
        // stations is not advanced, so the next station reuses this slot and overwrites the name
        // just stored.
        if (n == 0)
            continue;
        channels += n;
        ++stations;
    }
    // Counts stations past XFER_MAXSTA too, although their entries went into spare.
    req->wav.nsta = stations;
    return channels;
}
