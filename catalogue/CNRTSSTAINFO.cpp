/*
 * Creates, orders and frees the channel objects of one station, held as raw pointers in its list.
 */
#include "catalogue/CNRTSSTAINFO.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/OrderedInsert.h"

CNRTSSTAINFO::CNRTSSTAINFO(const QString& name, bool selected) : name(name), selected(selected) {}

CNRTSSTAINFO::~CNRTSSTAINFO() {
    qDeleteAll(channels);
}

CNRTSCHANINFO* CNRTSSTAINFO::AddChannel(const QString& name, const QString& lcode, double sps,
                                        int selected) {
    auto* channel = new CNRTSCHANINFO(name, lcode, sps, selected);
    insertOrdered(channels, channel);
    return channel;
}

CNRTSCHANINFO* CNRTSSTAINFO::FindChannel(const QString& name, const QString& lcode) const {
    for (CNRTSCHANINFO* channel : channels) {
        // Both codes are compared exactly: an empty location code does not find a stream stored
        // with two blanks.
        if (channel->name == name && channel->lcode == lcode)
            return channel;
    }
    return nullptr;
}
