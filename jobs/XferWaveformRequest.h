#ifndef PARVANE_JOBS_XFERWAVEFORMREQUEST_H
#define PARVANE_JOBS_XFERWAVEFORMREQUEST_H

#include <functional>

class CNRTSCHANINFO;
class CNRTSINFO;
class CNRTSSTAINFO;
struct XferRequest;

// Fills req (zeroed by the caller) as the XFER job's waveform request: protocol 1, type 2,
// timeout 60, buffer sizes 0 (the client's defaults), this process's id, client flag 1, gen1
// uncompressed with option 1. One station entry per station with selected channels, in
// catalogue order, one channel entry per selected channel, named by its channel code followed by
// its location code (the code alone for a stream without one, which a server answers with every
// location of that code), asking for [from(station, channel), end]. Channels whose start lies after
// end are left out (a resumed request for streams already complete). Entries beyond the XFER limits
// are not stored, but counted, so that the request is refused with XFER_ELIMIT instead of being
// cut. Returns the number of channel entries.
int fillXferWaveformRequest(
    XferRequest* req, const CNRTSINFO& catalogue, double end,
    const std::function<double(const CNRTSSTAINFO&, const CNRTSCHANINFO&)>& from);

#endif
