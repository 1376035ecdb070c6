// Pieces shared by the ISI and XFER halves of the catalogue loader (CatalogueLoad.h).
#pragma once

#include "catalogue/CatalogueLoad.h"
#include "config/AppConfig.h"

#include <QString>

#include <cstddef>

// The codes of one stream as the catalogue keeps them (a missing location code is two blanks).
struct StreamCodes {
    QString sta;
    QString chn;
    QString loc;
};

// The Latin-1 text of a wire field of at most width bytes, ending at its first zero byte.
QString codeFromField(const char* field, size_t width);

// The location code as the catalogue keeps it: two blanks for an empty code.
QString catalogueLocation(const QString& loc);

// Sets tbeg and tend of the channel the codes name, when the catalogue holds it.
void setDataTimes(CNRTSINFO& catalogue, const StreamCodes& codes, double tbeg, double tend);

// Fill `fresh` (an empty catalogue) with the server's streams. False when the request failed.
bool readIsiCatalogue(const ServerRecord& server, const CatalogueLoadParams& params,
                      CNRTSINFO& fresh);
bool readXferCatalogue(const ServerRecord& server, const CatalogueLoadParams& params,
                       CNRTSINFO& fresh);

// Fetch the data times and store them in `catalogue`; on false nothing has changed.
bool updateIsiDataTimes(const ServerRecord& server, const CatalogueLoadParams& params,
                        CNRTSINFO& catalogue);
bool updateXferDataTimes(const ServerRecord& server, const CatalogueLoadParams& params,
                         CNRTSINFO& catalogue);
