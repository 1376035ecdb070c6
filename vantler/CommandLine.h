#ifndef PARVANE_VANTLER_COMMANDLINE_H
#define PARVANE_VANTLER_COMMANDLINE_H

#include "live/LiveFeed.h"
#include "vantler/AmplitudeScaling.h"
#include "vantler/Processing.h"

#include <QString>
#include <QStringList>

// The zlib level of the PNG files vantler writes unless told: the fastest that compresses.
constexpr int kFastPngCompression = 1;

// Exit statuses of vantler.
enum VantlerExit {
    VANTLER_EXIT_OK = 0,          // something was drawn (or help, version, a closed window)
    VANTLER_EXIT_NOTHING = 1,     // the table cannot be read, or holds no readable sample
    VANTLER_EXIT_USAGE = 2,       // bad arguments
    VANTLER_EXIT_WRITE_FAILED = 3 // the PNG or SVG file cannot be written
};

// What the command line asks for.
struct CommandLine {
    // Png: draw into --png and/or --svg files and/or write --write, without a window; Live:
    // follow streams of a server.
    enum Mode { Window, Png, Live, Help, Version, Error };
    Mode mode = Window;
    QStringList inputs;        // a wfdisc table, or miniSEED files and folders; none for none
    QString png;               // with --png: the output file
    QString svg;               // with --svg: the output file
    QString write;             // with --write: the miniSEED file of the processed traces
    ProcessingSpec processing; // --filter, --demean, --detrend, --units
    Scaling scaling = Scaling::Trace;
    bool hasBegin = false, hasEnd = false; // --begin, --end: the span drawn (epoch seconds)
    double begin = 0.0, end = 0.0;
    int width = 1600;
    int height = 900;
    int pngCompression = kFastPngCompression; // --png-compression: zlib level 0 to 9
    QString liveHost;                         // with Live: the server
    int livePort = 39136;                     // its ISI port
    QStringList liveSelectors;                // [NET.]STA.CHA[.LOC] (select/select.h)
    // How far after the clock a packet's last sample may lie, in seconds (--future-tolerance).
    double liveFutureTolerance = kLiveFutureTolerance;
    QString error; // with Error: what is wrong
};

// Reads the arguments after the program name:
//   vantler [FILE.wfdisc | MSEED-FILE-OR-FOLDER...]
//   vantler [--png OUT.png] [--svg OUT.svg] [--write OUT.mseed] [--width W] [--height H]
//           [--png-compression N] [--filter F] [--demean]
//           [--detrend] [--scale trace|robust|common] [--units counts|nm] [--begin T] [--end T]
//           FILE.wfdisc | MSEED-FILE-OR-FOLDER...
//   vantler --live HOST[:PORT] [--future-tolerance DURATION] [NET.]STA.CHA[.LOC]...
//   vantler --help | --version
// Times (--begin, --end) are read by utilParseTime, relative ones from `now`.
CommandLine parseCommandLine(const QStringList& args, double now);

// The text --help prints.
QString usageText();

// "vantler <version>".
QString versionText();

#endif
