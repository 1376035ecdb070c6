/*
 * Translates between a sample layout and its CSS datatype code: one function picks the code from
 * size, byte order and kind, the other looks a code's size up.
 */
#include "output/CssDatatype.h"

#include "util/util.h"

const char* cssDatatype(int size, uint32_t order, bool integer) {
    const bool big = order == ORDER_BIG_ENDIAN;
    if (!big && order != ORDER_LITTLE_ENDIAN)
        return "-";
    if (integer && size == 2)
        return big ? "s2" : "i2";
    if (integer && size == 4)
        return big ? "s4" : "i4";
    if (!integer && size == 4)
        return big ? "t4" : "f4";
    return "-";
}

int cssDatatypeSize(const QByteArray& datatype) {
    static const struct {
        const char* code;
        int size;
    } kSizes[] = {{"a0", 12}, {"b0", 15}, {"c0", 24}, {"t4", 4}, {"t8", 8}, {"s4", 4},
                  {"s2", 2},  {"f4", 4},  {"f8", 8},  {"i4", 4}, {"i2", 2}, {"g2", 2}};
    // Codes match whole and in lower case only: "S4" gives -1.
    for (const auto& entry : kSizes) {
        if (datatype == entry.code)
            return entry.size;
    }
    return -1;
}
