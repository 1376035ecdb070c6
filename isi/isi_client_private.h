// Internals of the ISI client's requests, connections and lists, shared between their sources.
#ifndef PARVANE_ISI_ISI_CLIENT_PRIVATE_H
#define PARVANE_ISI_ISI_CLIENT_PRIVATE_H

#include "isi/isi.h"
#include "isi/isi_private.h"

namespace isi {

// A connection that holds nothing yet (not connected) with the parameters' host settings,
// logger, pause, stop flag (also IACP's) and sleeper; decompress 1. Null with ENOMEM.
IsiConnection* newConnection(const char* host, const IsiConnectionParams* params);

// A new request with the defaults, to free with isiFreeDataRequest; null with ENOMEM.
ISI_DATA_REQUEST* newDataRequest();
// Zeroed entry arrays for a request (never of size 0); null with ENOMEM.
IsiTwindEntry* newTwindArray(size_t count);
IsiSeqnoEntry* newSeqnoArray(size_t count);

// Fills dst (holding nothing) with src's type, policy, format and compression (options 0) and
// its time-window entries that are not complete, each marked incomplete: what is left to ask
// for. False with ENOMEM.
bool copyUnfinished(ISI_DATA_REQUEST* dst, const ISI_DATA_REQUEST* src);
// Makes the connection's current request what is left of req (see copyUnfinished).
void adoptRequest(IsiConnection* conn, const ISI_DATA_REQUEST* req);

// Waits the connection's pause; false (errno ECANCELED) when its cancel flag was raised.
bool pause(const IsiConnection* conn);
// True once the connection's cancel flag is raised (errno then ECANCELED).
bool cancelled(const IsiConnection* conn);

// Closes the connection's IACP handle (it is then disconnected).
void disconnect(IsiConnection* conn);

// The steps of a link repair, told to the connection's link observer (when it has one). The
// link broke during the transfer: the first attempt follows the pause. Ignored while a repair
// is under way.
void linkLost(IsiConnection* conn);
// An attempt of the repair failed; when another follows after delayMsec it is told.
void repairFailed(IsiConnection* conn, bool another, uint32_t delayMsec);
// The server accepted the rest of the request (resent): the repair is over.
void repaired(IsiConnection* conn, const ISI_DATA_REQUEST* resent);

// After an acknowledgment ended by the alert `code` (not "request complete"): logs the refusal
// at level 6 with fid, notes it for isiLastRefusal, closes the link at once (a server that keeps
// it open would otherwise be waited for until the time-out) and sets errno ISI_EREFUSED.
void refused(IsiConnection* conn, const char* fid, uint32_t code);

// True when the two names are the same stream: equal station and channel, and equal
// locations, where an empty location and one of blanks both mean "no location code".
bool sameStream(const IsiStreamName* a, const IsiStreamName* b);
// True when a requested name covers a stream: a field holding a wildcard is a pattern of the
// rules of utilGlobMatch ('*' any run of characters, '?' one, bracket sets, letter case
// ignored), any other field must be the same (as in sameStream).
bool nameCovers(const IsiStreamName* requested, const IsiStreamName* stream);

// The record of the samples of stream name handed out on conn, or null when none were.
const IsiDeliveredStream* findDelivered(const IsiConnection* conn, const IsiStreamName* name);
// True when every sample of the packet (hdr, sample interval) lies within half an interval of
// a span of stream already handed out.
bool samplesDelivered(const IsiDeliveredStream* stream, const IsiGenericTsHeader* hdr,
                      double interval);
// Records the packet's samples as handed out, and in conn->handed what that changed;
// windowStart is the start of its entry's window, kept when the stream's record is made. False
// with ENOMEM (nothing changed).
bool noteDelivered(IsiConnection* conn, const IsiGenericTsHeader* hdr, double windowStart);
// Puts back the spans the last noteDelivered changed, as conn->handed holds them.
void forgetDelivered(IsiConnection* conn);

// The packet about to be handed out moves entry (null: none): keeps entry's resume time and
// status for takeBack, and makes the packet one that can be taken back.
void noteHanded(IsiConnection* conn, const IsiTwindEntry* entry);
// The packet handed out last can no longer be taken back (a new read or request begins).
void settleHanded(IsiConnection* conn);
// Undoes what handing out the last packet changed (see isiRefusePacket); false with ENOENT when
// no packet can be taken back.
bool takeBack(IsiConnection* conn);

// How a received packet stands to the current request.
enum class PacketFit {
    Wanted,      // an entry of its stream wants samples of it not handed out yet: hand it out
    Untracked,   // covered only by a wildcard entry (or no time-window request): hand it out
    Outside,     // its stream's entries want none of its samples (delivered or out of window)
    Unrequested, // no entry names its stream
    Malformed,   // its stream is requested but its rate gives no positive sample interval
    Damaged      // its header times disagree with each other or lie outside any plausible time
};

// Classifies hdr against the time-window entries of the connection's current request; for
// Wanted, *entry is the entry that wants it. An entry wants a packet that does not begin after
// its end, holds a sample not handed out yet (see samplesDelivered), and does not end before the
// entry's resume time, or else before the start of the stream's window (a packet that came
// out of order), even when the entry is complete. A packet of a requested or wildcard-covered
// stream is Damaged when a header time is not finite or lies outside 1970 to 2200, or when its
// last-sample time is not its first-sample time plus (nsamp - 1) intervals (within half an
// interval).
PacketFit classifyPacket(const IsiConnection* conn, const IsiGenericTsHeader* hdr,
                         IsiTwindEntry** entry);
// Moves entry's resume time on past the packet: beg := -3.0 under policy "minimal delay", else
// the packet's last sample time plus one interval when that is later than beg (a packet that
// came out of order never moves it back); the entry is complete once that next sample lies
// more than half an interval past a real end time (never for the special ends such as -4.0).
void advanceEntry(IsiTwindEntry* entry, uint32_t policy, const IsiGenericTsHeader* hdr);
// True when req is a time-window request whose every entry is complete.
bool allDelivered(const ISI_DATA_REQUEST* req);

} // namespace isi

#endif
