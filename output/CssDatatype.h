#ifndef PARVANE_OUTPUT_CSSDATATYPE_H
#define PARVANE_OUTPUT_CSSDATATYPE_H

#include <QByteArray>

#include <cstdint>

// The CSS 3.0 datatype code of samples of size bytes stored in byte order (ORDER_BIG_ENDIAN or
// ORDER_LITTLE_ENDIAN): integers give "s2"/"s4" (big-endian) or "i2"/"i4" (little-endian), reals
// of size 4 give "t4"/"f4"; every other combination gives "-". Returns a constant text.
const char* cssDatatype(int size, uint32_t order, bool integer);

// Bytes per sample of a CSS 3.0 datatype code ("s4" 4, "i2" 2, "a0" 12, ...), or -1 for a code
// without a size, such as "-".
int cssDatatypeSize(const QByteArray& datatype);

#endif
