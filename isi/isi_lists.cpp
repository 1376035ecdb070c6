// Configuration and state-of-health lists: the requests, the entry receive loops and the
// fetch calls that hand a list back as a counted array.
#include "isi/isi_client_private.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// What distinguishes the two lists.
struct ListKind {
    uint32_t requestType; // frame sent to ask for the list
    uint32_t entryType;   // frame type of its entries
    size_t bufLen;        // receive buffer of the entry loop
    size_t entrySize;     // size of a decoded entry
    int (*unpack)(const uint8_t* buf, size_t len, void* entry);
    const char* requestFid;  // "isiRequestSoh" / "isiRequestCnf"
    const char* receiveName; // the receive routine's name in messages
};

int unpackSoh(const uint8_t* buf, size_t len, void* entry) {
    return isiUnpackSohEntry(buf, len, static_cast<IsiSohEntry*>(entry));
}

int unpackCnf(const uint8_t* buf, size_t len, void* entry) {
    return isiUnpackCnfEntry(buf, len, static_cast<IsiCnfEntry*>(entry));
}

const ListKind sohKind = {ISI_FRAME_SOH_REQUEST,     ISI_FRAME_SOH_ENTRY, ISI_SOH_LIST_BUFLEN,
                          sizeof(IsiSohEntry),       unpackSoh,           "isiRequestSoh",
                          "isiIacpRecvStreamSohList"};
const ListKind cnfKind = {ISI_FRAME_CNF_REQUEST,     ISI_FRAME_CNF_ENTRY, ISI_CNF_LIST_BUFLEN,
                          sizeof(IsiCnfEntry),       unpackCnf,           "isiRequestCnf",
                          "isiIacpRecvStreamCnfList"};

// Decodes the entry frame and appends the entry to list.
bool appendEntry(const ListKind& kind, const IacpFrame& frame, LinkedList* list) {
    union {
        IsiSohEntry soh;
        IsiCnfEntry cnf;
    } entry;
    if (kind.unpack(frame.payload, frame.length, &entry) < 0)
        return false;
    return listAppend(list, &entry, kind.entrySize);
}

// The entry loop: entries until END; other frames are skipped, but only for as long as the
// handle's time-out since the start or since the last entry.
bool receiveList(const ListKind& kind, IacpHandle* iacp, LinkedList* list) {
    if (iacp == nullptr || list == nullptr)
        return isi::failWith(EINVAL, false);
    // The handshake may have taken a shorter time-out from the server; the list still allows
    // the minimum time-out of a handle.
    const int64_t limit = std::max<int64_t>(iacpGetTimeout(iacp), iacpGetMinTimeout());
    uint8_t buf[ISI_CNF_LIST_BUFLEN];
    IacpFrame frame;
    int64_t since = utilMonotonicMsec();
    for (;;) {
        if (!iacpRecvFrame(iacp, &frame, buf, static_cast<uint32_t>(kind.bufLen))) {
            // An entry larger than any entry can be is a bad answer, not a broken link.
            if (errno == EINVAL && frame.length > kind.bufLen)
                return isi::failWith(EMSGSIZE, false);
            return false;
        }
        if (frame.type == IACP_TYPE_END)
            return listArray(list);
        if (frame.type == IACP_TYPE_ALERT)
            return isi::failWith(ECONNABORTED, false);
        if (frame.type == IACP_TYPE_NOTSUPPORTED)
            return isi::failWith(EOPNOTSUPP, false);
        if (frame.type == kind.entryType) {
            if (!appendEntry(kind, frame, list))
                return false;
            since = utilMonotonicMsec();
        } else if (utilMonotonicMsec() - since >= limit) {
            return isi::failWith(ETIMEDOUT, false);
        }
    }
}

LinkedList* requestList(const ListKind& kind, IsiConnection* conn) {
    if (conn == nullptr || conn->iacp == nullptr)
        return isi::failWith(EINVAL, static_cast<LinkedList*>(nullptr));
    LinkedList* list = listCreate();
    if (list == nullptr)
        return nullptr;
    if (!iacpSendEmptyMessage(conn->iacp, kind.requestType)) {
        int err = errno;
        logioMsg(conn->logger, LOG_INFO, "%s: iacpSendEmptyMessage failed", kind.requestFid);
        listDestroy(list);
        return isi::failWith(err, static_cast<LinkedList*>(nullptr));
    }
    if (!receiveList(kind, conn->iacp, list)) {
        int err = errno;
        logioMsg(conn->logger, LOG_INFO, "%s: %s failed", kind.requestFid, kind.receiveName);
        listDestroy(list);
        return isi::failWith(err, static_cast<LinkedList*>(nullptr));
    }
    return list;
}

// Copies the list into one block holding the array record and its entries.
IsiEntryArray* toArray(LinkedList* list, size_t entrySize) {
    if (!listArray(list))
        return nullptr;
    IsiEntryArray* array =
        static_cast<IsiEntryArray*>(std::malloc(sizeof(IsiEntryArray) + list->count * entrySize));
    if (array == nullptr)
        return isi::failWith(ENOMEM, static_cast<IsiEntryArray*>(nullptr));
    array->count = list->count;
    array->entries = array + 1;
    auto* out = static_cast<uint8_t*>(array->entries);
    for (size_t i = 0; i < list->count; ++i)
        std::memcpy(out + i * entrySize, list->array[i], entrySize);
    return array;
}

IsiEntryArray* getList(const ListKind& kind, const char* host, const IsiConnectionParams* params) {
    IsiConnection* conn = isiOpenConnection(host, params);
    if (conn == nullptr)
        return nullptr;
    LinkedList* list = requestList(kind, conn);
    int err = errno;
    isiCloseConnection(conn);
    if (list == nullptr)
        return isi::failWith(err, static_cast<IsiEntryArray*>(nullptr));
    IsiEntryArray* array = toArray(list, kind.entrySize);
    err = errno;
    listDestroy(list);
    errno = err;
    return array;
}

} // namespace

bool isiIacpRecvStreamSohList(IacpHandle* iacp, LinkedList* list) {
    return receiveList(sohKind, iacp, list);
}

bool isiIacpRecvStreamCnfList(IacpHandle* iacp, LinkedList* list) {
    return receiveList(cnfKind, iacp, list);
}

LinkedList* isiRequestSoh(IsiConnection* conn) {
    return requestList(sohKind, conn);
}

LinkedList* isiRequestCnf(IsiConnection* conn) {
    return requestList(cnfKind, conn);
}

IsiEntryArray* isiGetSohList(const char* host, const IsiConnectionParams* params) {
    return getList(sohKind, host, params);
}

IsiEntryArray* isiGetCnfList(const char* host, const IsiConnectionParams* params) {
    return getList(cnfKind, host, params);
}

void isiFreeEntryArray(IsiEntryArray* array) {
    std::free(array);
}
