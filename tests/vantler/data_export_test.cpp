// Processed data out: vantler --write against SciPy's filtering of the same samples, the span
// cut after processing, the window's Export data, and the spectrum's values as CSV.
#include "VantlerTestSupport.h"

#include "tests/vantler/ButterworthReference.h"
#include "vantler/FileChooser.h"
#include "vantler/MiniSeedExport.h"
#include "vantler/SpectrumWindow.h"
#include "vantler/TraceView.h"
#include "vantler/ViewerWindow.h"

#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <libmseed.h>

#include <algorithm>
#include <cmath>

namespace {

// One stream of a miniSEED file: its name, first sample time and samples (64-bit floats).
struct ReadStream {
    std::string name;
    // Seconds since 1970, taken from the stream's first record only.
    double start = 0.0;
    std::vector<double> samples;
};

// The records of path in file order, joined per stream; empty when it cannot be read or a
// record does not hold 64-bit floats.
std::vector<ReadStream> readStreams(const QString& path) {
    std::vector<ReadStream> out;
    // Must start as null: ms_readmsr allocates the record on the first call and uses it again on
    // the later ones.
    MSRecord* msr = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = MS_NOERROR;
    // Length 0 lets the library detect the record length, and the flags skip what is not a record
    // and unpack the samples. The loop ends at the end of the file or at the first error.
    while ((rc = ms_readmsr(&msr, name.constData(), 0, nullptr, nullptr, 1, 1, 0)) == MS_NOERROR) {
        if (msr->sampletype != 'd') {
            out.clear();
            break;
        }
        char sid[64];
        // Names are built as network_station_location_channel, so an empty location leaves two
        // underscores together, as in XX_PAR1__BHZ.
        msr_srcname(msr, sid, 0);
        // Only the last entry is compared: a stream that returns after another one starts a second
        // entry, which the tests' count of streams would reveal.
        if (out.empty() || out.back().name != sid)
            out.push_back({sid, double(msr->starttime) / HPTMODULUS, {}});
        const auto* v = static_cast<const double*>(msr->datasamples);
        out.back().samples.insert(out.back().samples.end(), v, v + msr->numsamples);
    }
    // The library keeps the file open between calls; this call without a name closes it and frees
    // the record, also after the break above.
    ms_readmsr(&msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
    return out;
}

// The result points into r, so r must outlive it; an unknown name gives null.
const ReferenceCase* referenceCase(const ButterworthReference& r, const char* name) {
    for (const ReferenceCase& c : r.cases) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// A table of one trace PAR1.BHZ holding the reference input at rate.
void writeReferenceTable(TableFolder& folder, const std::vector<double>& input, double rate) {
    RowSpec row;
    // The table stores whole numbers, so the comparison with SciPy holds only for whole-numbered
    // input.
    row.datatype = "i4";
    row.samprate = rate;
    row.nsamp = int64_t(input.size());
    row.foff = folder.appendData(row.dfile, row.datatype, input);
    folder.addRow(row);
}

// Gives the program's exit code, or -1 when it did not exit normally.
int writeWithVantler(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(VANTLER_BINARY), args);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The wanted values come as a pointer and a count so that a caller can pass part of a series, and
// the peak apart from them so that the tolerance can still follow the whole series.
void expectClose(const std::vector<double>& got, const double* want, size_t n, double peak) {
    ASSERT_EQ(got.size(), n);
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR(got[i], want[i], 1e-9 * peak) << "sample " << i;
}

double peakOf(const std::vector<double>& x) {
    double p = 0.0;
    for (double v : x)
        p = std::max(p, std::abs(v));
    return p;
}

struct WriteCase {
    const char* reference;
    const char* filter;
    // Picks the result that belongs to the filter's ending: causal for none, zeroPhase for
    // ":zerophase", zeroPhaseZero for ":zerophase-zero".
    const std::vector<double> ReferenceCase::*want;
};

class WriteProcessed : public ::testing::TestWithParam<WriteCase> {};

// Goes the whole way from table through program to file, so a loss of precision in reading,
// filtering or writing would show here.
TEST_P(WriteProcessed, TheFileHoldsSciPysFilteringOfTheSamples) {
    const ButterworthReference r =
        readButterworthReference(PARVANE_TEST_DATA "/vantler/butterworth_reference.txt");
    const ReferenceCase* c = referenceCase(r, GetParam().reference);
    ASSERT_NE(c, nullptr);
    TableFolder folder;
    writeReferenceTable(folder, r.input, c->rate);
    const QString out = folder.path(QStringLiteral("out.mseed"));
    ASSERT_EQ(writeWithVantler({"--write", out, "--filter", QString::fromLatin1(GetParam().filter),
                                folder.table()}),
              0);
    const std::vector<ReadStream> streams = readStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].name, "XX_PAR1__BHZ");
    EXPECT_NEAR(streams[0].start, kT0, 1e-6);
    // Reads from case c the series that the parameter's member pointer selects.
    const std::vector<double>& want = (*c).*(GetParam().want);
    expectClose(streams[0].samples, want.data(), want.size(), peakOf(want));
}

// Each filter text must repeat the design of the reference case it names, since nothing else ties
// the two together. The three cases cover the three ways of starting.
INSTANTIATE_TEST_SUITE_P(
    Filters, WriteProcessed,
    ::testing::Values(WriteCase{"bp_1_5_order4", "bp:1:5:4", &ReferenceCase::causal},
                      WriteCase{"bs_order5", "bs:0.5:3:5:zerophase", &ReferenceCase::zeroPhase},
                      WriteCase{"bp_narrow_order8", "bp:0.8:1.2:8:zerophase-zero",
                                &ReferenceCase::zeroPhaseZero}),
    [](const auto& info) { return std::string(info.param.reference); });

// At 100 samples a second the span from 1.00 to 2.005 s holds samples 100 to 200, which makes 101.
// Were the cut made first, the filter would start anew at sample 100 and the values would differ
// from the reference.
TEST(WriteProcessed, TheSpanIsCutAfterTheWholeSegmentIsFiltered) {
    const ButterworthReference r =
        readButterworthReference(PARVANE_TEST_DATA "/vantler/butterworth_reference.txt");
    const ReferenceCase* c = referenceCase(r, "lp_order4");
    ASSERT_NE(c, nullptr);
    TableFolder folder;
    writeReferenceTable(folder, r.input, c->rate); // 100 sps from 00:00:00
    const QString out = folder.path(QStringLiteral("cut.mseed"));
    ASSERT_EQ(
        writeWithVantler({"--write", out, "--filter", "lp:5:4", "--begin", "2021-01-01T00:00:01.00",
                          "--end", "2021-01-01T00:00:02.005", folder.table()}),
        0);
    const std::vector<ReadStream> streams = readStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NEAR(streams[0].start, kT0 + 1.0, 1e-6);
    expectClose(streams[0].samples, c->causal.data() + 100, 101, peakOf(c->causal));
    // A span with no sample writes nothing and says so with status 1.
    EXPECT_EQ(writeWithVantler({"--write", out + "2", "--begin", "2022-01-01", folder.table()}), 1);
    EXPECT_FALSE(QFile::exists(out + "2"));
}

TEST(WriteProcessed, AStationCodeTooLongIsLeftOutWithAMessage) {
    TableFolder folder;
    RowSpec row;
    row.sta = "PARVAN"; // six characters, one more than a record holds
    row.nsamp = 50;
    row.foff = folder.appendData(row.dfile, row.datatype, sine(50, 10, 100));
    folder.addRow(row);
    const auto set = loadTraceSet(folder.table());
    MiniSeedExportRequest request;
    request.span = set->wholeRange();
    QStringList messages;
    QString error;
    // The only trace is left out, so no sample remains and no file may appear.
    EXPECT_EQ(exportMiniSeed(*set, request, folder.path("x.mseed"), &messages, &error),
              MiniSeedExportStatus::NoSample);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("PARVAN"))) << qPrintable(messages[0]);
    EXPECT_FALSE(QFile::exists(folder.path("x.mseed")));
}

// Stands in for the file dialogs, which would wait for a user. Only saveFile gives an answer, and
// it records the filter offered so that a test can check it.
class SaveChooser : public FileChooser {
public:
    QStringList openFiles(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFolder(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString& filter, const QString&) override {
        offeredFilter = filter;
        return toSave;
    }
    bool pictureSize(QWidget*, QSize*) override { return false; }
    QString toSave, offeredFilter;
};

TEST(ExportData, TheWindowWritesTheShownTracesOnly) {
    TableFolder folder;
    for (const char* sta : {"PAR1", "PAR2"}) {
        RowSpec row;
        row.sta = sta;
        row.nsamp = 400;
        // Each station gets its own data file, so the export cannot pass by reading the other's
        // samples.
        row.dfile = QByteArray(sta) + ".w";
        row.foff = folder.appendData(row.dfile, row.datatype, sine(400, 40, 1000));
        folder.addRow(row);
    }
    SaveChooser chooser;
    chooser.toSave = folder.path(QStringLiteral("shown")); // the suffix is added
    ViewerWindow window;
    // The window is given only a pointer; chooser is declared first and is therefore destroyed
    // after the window.
    window.setFileChooser(&chooser);
    QEventLoop loop;
    // Loading ends later, through the event loop, so the test runs a loop until the signal comes.
    QObject::connect(&window, &ViewerWindow::loaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
    window.openFile(folder.table());
    loop.exec();
    ASSERT_NE(window.traceView()->traceSet(), nullptr);
    // Item 1 is PAR2, the second row of the table, so only PAR1 may reach the file.
    window.channelList()->item(1)->setCheckState(Qt::Unchecked);
    // The file is read straight after this, so the export has to be finished when trigger returns.
    window.findChild<QAction*>(QStringLiteral("exportData"))->trigger();
    EXPECT_TRUE(chooser.offeredFilter.contains(QStringLiteral("*.mseed")));
    const std::vector<ReadStream> streams = readStreams(chooser.toSave + ".mseed");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].name, "XX_PAR1__BHZ");
    std::vector<double> want = sine(400, 40, 1000);
    for (double& v : want)
        v = std::round(v); // as the table's integers hold them
    expectClose(streams[0].samples, want.data(), want.size(), 1000.0);
}

TEST(ExportSpectrum, TheButtonWritesFrequencyAndAmplitudeAsCsv) {
    AmplitudeSpectrum spectrum;
    spectrum.df = 0.25;
    // Chosen for the number format: 7.0 must lose its decimals and 1e-7 must keep its exponent
    // instead of becoming 0.
    spectrum.amplitude = {0.5, 7.0, 1e-7};
    TableFolder folder;
    SaveChooser chooser;
    chooser.toSave = folder.path(QStringLiteral("spectrum.csv"));
    SpectrumWindow window(spectrum, QStringLiteral("PAR1.BHZ"), &chooser);
    window.findChild<QPushButton*>(QStringLiteral("exportSpectrum"))->click();
    QFile file(chooser.toSave);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, line ends included. The frequencies are the index times df: 0, 0.25
    // and 0.5.
    EXPECT_EQ(file.readAll(), QByteArray("frequency_hz,amplitude\n0,0.5\n0.25,7\n0.5,1e-07\n"));
    EXPECT_TRUE(chooser.offeredFilter.contains(QStringLiteral("*.csv")));
}

} // namespace
