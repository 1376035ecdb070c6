/*
 * Loads the ISI defaults; other members keep their header initialisers.
 */
#include "jobs/RetrievalSettings.h"

RetrievalSettings::RetrievalSettings() {
    isiInitConnectionParams(&isi);
}
