#ifndef PARVANE_CATALOGUE_CONNECTATTEMPTS_H
#define PARVANE_CATALOGUE_CONNECTATTEMPTS_H

#include "isi/isi.h"

// connectWithAttempts and isiWorthRetrying live in the ISI client (isi/isi.h), so that the
// Qt-free live session shares them.

#endif
