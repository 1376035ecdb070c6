// This build of vantler holds no live session: --live opens the window with a message saying so.
// A build with the live session library compiles LiveSessionSource.cpp in place of this file.
#include "vantler/live/LiveSource.h"

std::unique_ptr<LiveSource> makeSessionSource(const LiveTarget&) {
    return nullptr;
}
