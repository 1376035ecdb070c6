// Process-wide configuration of Parvane: the values kept in section "-CONFIG-" of the
// settings file, the requested time window and output file, and the current-server record.
//
// The values live for the whole process and are read and changed on the GUI thread only:
// a worker (a retrieval job, a catalogue exchange) is handed copies of what it needs when it
// is made (RetrievalRequest::fromConfig) and owns what it produces until it has finished; a
// function that works for a server takes its ServerRecord: none reads currentServer.
#pragma once

#include "config/Version.h"

#include <QString>

class QNSettings;

// Protocols a server speaks.
constexpr int PROTOCOL_ISI = 0;
constexpr int PROTOCOL_XFER = 1;

// TCP port of an ISI server unless the operator gives another.
constexpr int DEFAULT_SERVER_PORT = 39136;

// Host of the default server record and default of serverHost.
inline constexpr char DEFAULT_SERVER_HOST[] = "localhost";

// The settings file of the program, in the working folder. Every read and save opens its own
// store on it.
inline constexpr char SETTINGS_FILE[] = "./Parvane.ini";

// Identity given to the application object by both front ends.
inline constexpr char APPLICATION_NAME[] = "ParvaneQt";
inline constexpr char APPLICATION_VERSION[] = PARVANE_VERSION;
inline constexpr char ORGANIZATION_NAME[] = "Parvane";
inline constexpr char ORGANIZATION_DOMAIN[] = "parvane.local";

// One server of the server list. A default-constructed record is the default server:
// no name, DEFAULT_SERVER_HOST, DEFAULT_SERVER_PORT, PROTOCOL_ISI.
struct ServerRecord {
    QString name;
    QString host = QString::fromLatin1(DEFAULT_SERVER_HOST);
    int port = DEFAULT_SERVER_PORT;
    int protocol = PROTOCOL_ISI;
    QString network = QStringLiteral("XX"); // miniSEED network code of the server's data
};

// True when both records denote the same server: equal host (exact, case-sensitive),
// port and protocol. The name takes no part.
bool isSameServer(const ServerRecord& a, const ServerRecord& b);

// Host of the server that was current at the last configuration save.
extern QString serverHost;
// Byte order of the waveform data files written: 0 little-endian, 1 big-endian.
extern int outputByteOrder;
// Format of a retrieval's output: 0 wfdisc table and data files, 1 miniSEED files.
extern int outputFormat;
// Time format index 0, 1 or 2 for showing and entering times.
extern int timeFormat;
// Folder in which the output-file dialog opens, with forward slashes.
extern QString wfdDir;
// Interface language: 0 English, any other value Russian.
extern int lang;
// Requested time window, seconds since 1970-01-01 00:00:00 UTC.
extern double timeBeg;
extern double timeEnd;
// Full path of the wfdisc file of the last retrieval; never stored in the settings file.
extern QString outputFile;
// The server the program works with, set where the window changes it; always replaced as a
// whole.
extern ServerRecord currentServer;

// Reads serverHost, outputByteOrder, timeFormat, wfdDir, lang and outputFormat from "-CONFIG-"
// of `store`; a missing key gives its default, text that is not a number gives 0. Leaves the
// store's current group empty.
void loadConfig(QNSettings& store);

// Writes the same six values into "-CONFIG-" of `store` as SERVER, OUTPUTBYTEORDER,
// TIMEFORMAT, WFDDIR (with backslashes), LANG and OUTPUTFORMAT. Leaves the current group empty.
void saveConfig(QNSettings& store);

// Sort column and order of the channel table, as kept under "chan_sort".
struct ChannelSort {
    int column = 0;
    bool descending = false;
};

// Reads the "chan_sort" text: "<column>[,<order>]". The order is descending unless the
// part after the first comma is "asc" (any case); without a comma it is ascending. A
// column that is not a non-negative decimal number is 0.
ChannelSort parseChannelSort(const QString& text);

// Writes the "chan_sort" text: the column, a comma, and "desc" or "asc" ("4,desc").
QString formatChannelSort(const ChannelSort& sort);

// Call right after constructing the QApplication (or QCoreApplication): Qt sets the C
// library's locale from the environment, which would make printf-style number formatting
// and parsing follow the operator's locale (a decimal comma in Russian). This sets
// LC_NUMERIC back to "C" so that every number written to files, the wire and logs uses a
// full stop. Other locale categories are left as the environment set them.
void keepNumericLocaleC();
