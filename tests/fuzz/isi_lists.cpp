// State-of-health and configuration lists as a server sends them: entry frames until END. The
// first input byte chooses the list (even: state of health, odd: configuration); the rest is
// what the peer sends.
#include "isi/isi.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const bool configuration = input.byte() & 1;
    fuzz::SocketPeer peer(input.rest());
    LinkedList list;
    listInit(&list);
    if (configuration)
        isiIacpRecvStreamCnfList(peer.handle(), &list);
    else
        isiIacpRecvStreamSohList(peer.handle(), &list);
    listDestroy(&list);
    return 0;
}
