// A wfdisc table as the viewer reads it: the input is the table file.
#include "output/WfdiscReader.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::scratchPath("table.wfdisc");
    fuzz::writeScratch(path, data, size);
    WfdiscTable table;
    QString error;
    if (!readWfdiscTable(QString::fromStdString(path), &table, &error))
        std::abort();
    for (const WfdiscRow& row : table.rows) {
        if (row.nsamp < 0 || row.foff < 0 || !(row.samprate > 0))
            std::abort();
        wfdiscRowName(row);
    }
    return 0;
}
