/*
 * Makes a CWfdisc for one channel and fills in the fields that identify its row and data file.
 */
#include "jobs/WfdiscWriters.h"

#include "output/CWfdisc.h"
#include "output/DataFileName.h"

CWfdisc* makeWfdiscWriter(const QString& dir, const QString& station, const QString& channel,
                          const QString& location, double rate) {
    // Channel BHZ without a location becomes BHZ and two blanks in chan.
    const QString loc = location.isEmpty() ? QStringLiteral("  ") : location;
    auto* writer = new CWfdisc;
    writer->setDirectory(dir);
    writer->samprate = float(rate);
    writer->sta = station.toLatin1();
    writer->chan = (channel + loc).toLatin1();
    writer->dfile = wfdiscDataFileName(station, channel, loc);
    writer->dir = ".";
    writer->foff = 0;
    return writer;
}
