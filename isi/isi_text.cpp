// Text forms of request times, sequence numbers and request entries.
#include "isi/isi.h"
#include "isi/isi_private.h"

#include <cinttypes>
#include <cstdio>

namespace {

// The caller's buffer, or the operation's own per-thread library buffer when it is null.
// Each operation passes a distinct tag, so that their library buffers are distinct too.
template <typename Operation, size_t N> char* bufferOr(char* buf) {
    // One buffer exists per thread and per pair of tag and size. Its text lasts until the same
    // thread calls the same operation with a null buffer again.
    thread_local char library[N];
    return buf != nullptr ? buf : library;
}

// The tags are never defined, since only their identity matters. Without them the two entry
// formatters, which share ISI_ENTRY_STRING_LEN, would also share one buffer.
struct TimeText;
struct SeqnoText;
struct TwindText;
struct SeqnoEntryText;

} // namespace

char* isiTwindTimeString(double t, char* buf) {
    char* out = bufferOr<TimeText, ISI_TIME_STRING_LEN>(buf);
    const char* special = nullptr;
    // The special times are compared exactly, so a time merely close to one is printed as an
    // ordinary time.
    if (t == ISI_TIME_OLDEST)
        special = "<  beg of disk loop >";
    else if (t == ISI_TIME_NEWEST)
        special = "<  end of disk loop >";
    else if (t == ISI_TIME_FOREVER)
        special = "<       forever     >";
    if (special == nullptr)
        return utilAttodt(t, 0, out);
    std::snprintf(out, ISI_TIME_STRING_LEN, "%s", special);
    return out;
}

char* isiSeqnoString(const IsiSeqno* seqno, char* buf) {
    if (seqno == nullptr)
        return isi::failWith(EINVAL, static_cast<char*>(nullptr));
    char* out = bufferOr<SeqnoText, ISI_SEQNO_STRING_LEN>(buf);
    switch (seqno->signature) {
    case ISI_SEQNO_SIG_OLDEST:
        std::snprintf(out, ISI_SEQNO_STRING_LEN, "[    beg of disk loop    ]");
        break;
    case ISI_SEQNO_SIG_NEWEST:
        std::snprintf(out, ISI_SEQNO_STRING_LEN, "[    end of disk loop    ]");
        break;
    case ISI_SEQNO_SIG_FOREVER:
        std::snprintf(out, ISI_SEQNO_STRING_LEN, "[        forever         ]");
        break;
    case ISI_SEQNO_SIG_UNDEF:
        std::snprintf(out, ISI_SEQNO_STRING_LEN, "[    undefined seqno     ]");
        break;
    default:
        // The signature is followed by the high and low halves of the 64-bit counter, each as 8
        // hex digits. Signature 5 with counter 0x100000002 gives "00000005 00000001 00000002".
        std::snprintf(out, ISI_SEQNO_STRING_LEN, "%08" PRIx32 " %08" PRIx32 " %08" PRIx32,
                      seqno->signature, static_cast<uint32_t>(seqno->counter >> 32),
                      static_cast<uint32_t>(seqno->counter & 0xFFFFFFFFu));
        break;
    }
    return out;
}

char* isiTwindString(const IsiTwindEntry* entry, char* buf) {
    if (entry == nullptr)
        return isi::failWith(EINVAL, static_cast<char*>(nullptr));
    char* out = bufferOr<TwindText, ISI_ENTRY_STRING_LEN>(buf);
    // Both times are formatted within one snprintf call, so each needs its own buffer. With null
    // for both, they would share the library buffer and print the same text twice. A caller's buf
    // must hold ISI_ENTRY_STRING_LEN bytes; longer text is cut.
    char beg[ISI_TIME_STRING_LEN];
    char end[ISI_TIME_STRING_LEN];
    std::snprintf(out, ISI_ENTRY_STRING_LEN, "'%s'.'%s'.'%s' %s %s", entry->name.sta,
                  entry->name.chn, entry->name.loc, isiTwindTimeString(entry->beg, beg),
                  isiTwindTimeString(entry->end, end));
    return out;
}

char* isiSeqnoEntryString(const IsiSeqnoEntry* entry, char* buf) {
    if (entry == nullptr)
        return isi::failWith(EINVAL, static_cast<char*>(nullptr));
    char* out = bufferOr<SeqnoEntryText, ISI_ENTRY_STRING_LEN>(buf);
    // Separate buffers for the same reason as in isiTwindString: both ends must still be intact
    // when the line is put together.
    char beg[ISI_SEQNO_STRING_LEN];
    char end[ISI_SEQNO_STRING_LEN];
    std::snprintf(out, ISI_ENTRY_STRING_LEN, "%s %s %s", entry->site,
                  isiSeqnoString(&entry->beg, beg), isiSeqnoString(&entry->end, end));
    return out;
}
