#ifndef PARVANE_OUTPUT_WFDISCREADER_H
#define PARVANE_OUTPUT_WFDISCREADER_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One line of a CSS 3.0 wfdisc table, as far as a reader of its samples needs it. Texts are
// trimmed of blanks.
struct WfdiscRow {
    int line = 0; // 1-based line number in the table
    QByteArray sta;
    QByteArray chan; // channel code followed by the location code, if any
    double time = 0.0;
    double endtime = 0.0;
    int64_t nsamp = 0;
    double samprate = 0.0;
    double calib = 0.0;   // nanometres per count at period calper; 0 for none (or no number)
    double calper = -1.0; // seconds; -1 for none
    QByteArray datatype;
    QByteArray dir;
    QByteArray dfile;
    int64_t foff = 0;
};

// A line of a table that could not be read, and why ("row 3: ...", naming the line).
struct WfdiscProblem {
    int line;
    QString message;
};

// Bounds that keep the memory a table takes small whatever the file holds: a line longer than
// any wfdisc line, rows beyond the first kMaxRows and problems beyond the first kMaxProblems
// are not kept.
constexpr int kMaxLineBytes = 1024;
constexpr size_t kMaxRows = 200000;
constexpr size_t kMaxProblems = 1000;

// What a table holds: its readable rows and the lines that could not be read, in file order
// (the first kMaxProblems of them; problemsNotListed counts the others).
struct WfdiscTable {
    std::vector<WfdiscRow> rows;
    std::vector<WfdiscProblem> problems;
    int64_t problemsNotListed = 0;
};

// Reads one line. Lines of the fixed CSS 3.0 layout (at least 283 characters with blanks
// between the columns) are read by column; other lines are read as 19 or more fields separated
// by blanks (lddate may hold blanks). Numbers are read locale-independently. Returns false and
// sets *error (without the row prefix) when the line has neither form, a number does not read,
// time is not within 1e10 s of 1970, nsamp is negative or beyond 2^40, foff is negative,
// samprate is not a positive finite number, or the last sample would fall beyond 1e10 s.
bool parseWfdiscLine(const QByteArray& line, WfdiscRow* row, QString* error);

// Reads the table at path. Blank lines are skipped; every other line that does not read gives a
// message "row N: ..." (with the station and channel when those could be read) and the rest of
// the table is still read. Returns false, with *error set, only when the file cannot be opened
// or is no regular file (a FIFO or a device is never read).
bool readWfdiscTable(const QString& path, WfdiscTable* table, QString* error);

// "row N (STA CHAN)": how messages name a row.
QString wfdiscRowName(const WfdiscRow& row);

#endif
