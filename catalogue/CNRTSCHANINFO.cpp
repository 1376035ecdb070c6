/*
 * Stores the given stream fields and starts both data times as unknown.
 */
#include "catalogue/CNRTSCHANINFO.h"

CNRTSCHANINFO::CNRTSCHANINFO(const QString& name, const QString& lcode, double sps, int selected)
    : sps(sps), name(name), lcode(lcode), selected(selected), tbeg(-1), tend(-1) {}

CNRTSCHANINFO::~CNRTSCHANINFO() = default;
