#ifndef PARVANE_VANTLER_COMMANDLINE_H
#define PARVANE_VANTLER_COMMANDLINE_H

#include <QString>
#include <QStringList>

// Exit statuses of vantler.
enum VantlerExit {
    VANTLER_EXIT_OK = 0,          // something was drawn (or help, version, a closed window)
    VANTLER_EXIT_NOTHING = 1,     // the table cannot be read, or holds no readable sample
    VANTLER_EXIT_USAGE = 2,       // bad arguments
    VANTLER_EXIT_WRITE_FAILED = 3 // the PNG file cannot be written
};

// What the command line asks for.
struct CommandLine {
    enum Mode { Window, Png, Help, Version, Error };
    Mode mode = Window;
    QString table; // the wfdisc file, empty for none
    QString png;   // with --png: the output file
    int width = 1600;
    int height = 900;
    QString error; // with Error: what is wrong
};

// Reads the arguments after the program name:
//   vantler [FILE.wfdisc]
//   vantler --png OUT.png [--width W] [--height H] FILE.wfdisc
//   vantler --help | --version
CommandLine parseCommandLine(const QStringList& args);

// The text --help prints.
QString usageText();

// "vantler <version>".
QString versionText();

#endif
