#ifndef PARVANE_TESTS_VANTLER_VANTLERTESTSUPPORT_H
#define PARVANE_TESTS_VANTLER_VANTLERTESTSUPPORT_H

#include "vantler/PlotLayout.h"
#include "vantler/TraceSet.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

// The start and rate of the tests' traces: 2021-01-01 00:00:00 UTC, 20 samples per second.
constexpr double kT0 = 1609459200.0;
constexpr double kRate = 20.0;
// The clock of the command lines the tests parse ("now" of relative times).
constexpr double kCommandLineNow = kT0;

// A case description as a test name: letters and digits, '_' for anything else.
std::string caseName(const char* description);

// One wfdisc row to write; the numbers are written into the fixed columns as Parvane does.
struct RowSpec {
    QByteArray sta = "PAR1";
    QByteArray chan = "BHZ  ";
    double time = 1609459200.0; // 2021-01-01 00:00:00 UTC
    int64_t nsamp = 0;
    double samprate = 20.0;
    double calib = 0.0; // nm per count; 0 for none
    double calper = -1.0;
    QByteArray datatype = "s4";
    QByteArray dir = ".";
    QByteArray dfile = "a.w";
    int64_t foff = 0;
};

// A wfdisc table and its data files in a temporary folder.
class TableFolder {
public:
    TableFolder();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString table() const { return path(QStringLiteral("t.wfdisc")); }

    // Appends values in datatype's form to data file name; returns its offset there.
    int64_t appendData(const QString& name, const QByteArray& datatype,
                       const std::vector<double>& values);
    void addRow(const RowSpec& row);
    void addLine(const QByteArray& line);

private:
    QTemporaryDir m_dir;
};

// The fixed-column wfdisc line of a row, line end included.
QByteArray wfdiscLine(const RowSpec& row);

// amplitude * sin(2 pi i / period) for i in [0, count).
std::vector<double> sine(int count, int period, double amplitude);

// What a table looks like drawn whole, as vantler --png draws it.
struct Drawing {
    QImage image;
    std::shared_ptr<TraceSet> set;
    PlotLayout layout{QRect(), 1, ViewRange()};
    QStringList messages;
    int status = -1;
};
Drawing drawTable(const QString& table, int width = 800, int height = 400);

// The first and last pixel row of colour in pixel column x among the rows of `rows`; false
// when the column holds none.
bool colourRowsAt(const QImage& image, const QRect& rows, int x, const QColor& colour, int* top,
                  int* bottom);
// The first and last pixel row of trace colour in pixel column x within band i; false when the
// column holds none.
bool traceRowsAt(const Drawing& d, int band, int x, int* top, int* bottom);
// Pixel columns of band i holding trace colour, among [from, to].
int traceColumns(const Drawing& d, int band, int from, int to);

#endif
