// Taking back the packet handed out last: a refused packet moves no resume point.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

// Saves the position and status of the request entry behind the packet handed out last, so it has
// to run before that entry is moved on; takeBack restores them once, and settleHanded ends the
// chance.
void isi::noteHanded(IsiConnection* conn, const IsiTwindEntry* entry) {
    IsiHandedPacket* handed = &conn->handed;
    handed->refusable = true;
    handed->entry = entry != nullptr ? entry - conn->request.twind : -1;
    if (entry != nullptr) {
        handed->beg = entry->beg;
        handed->status = entry->status;
    }
}

void isi::settleHanded(IsiConnection* conn) {
    conn->handed.refusable = false;
    conn->handed.noted = false;
}

bool isi::takeBack(IsiConnection* conn) {
    IsiHandedPacket* handed = &conn->handed;
    if (!handed->refusable)
        return isi::failWith(ENOENT, false);
    if (handed->entry >= 0) {
        IsiTwindEntry* entry = &conn->request.twind[handed->entry];
        entry->beg = handed->beg;
        entry->status = handed->status;
    }
    // Has to precede settleHanded, which clears the noted flag without which forgetDelivered
    // returns at once.
    isi::forgetDelivered(conn);
    isi::settleHanded(conn);
    return true;
}

bool isiRefusePacket(IsiConnection* conn) {
    if (conn == nullptr)
        return isi::failWith(EINVAL, false);
    return isi::takeBack(conn);
}
