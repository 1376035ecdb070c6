// bench_tables: the main window's station and channel tables over a large catalogue.
//
//   QT_QPA_PLATFORM=offscreen bench_tables [benchmark options]
//
// A catalogue of 1000 stations with 6 channels each, saved to the settings file of a scratch
// working folder, from which the window reads it at start-up (no server is involved). Measured:
// rebuilding both tables after a query with every station checked (fillStationTable), "Select
// all" and "Unselect all" over the 1000 stations, the wildcard command with the mask *Z over the
// 6000 channel rows (the dialog operated from a timer), and rewriting the time columns of the
// 6000 rows (refreshChannelTimes); and, for scale, opening and closing a window, which reads the
// whole catalogue from the settings file and writes it back. The baseline is the bare widget work
// of the fill: 6000 rows of six plain items put into a QTableWidget and sorted once.
//
// StartUpAndShutdown10000x10 opens and closes a window over a catalogue of 10,000 stations with
// 10 channels each (a settings file of about 5.4 MB) in a folder of its own, and reports the
// start-up (construction) and the shutdown (destruction) apart as counters in seconds, each
// as wall-clock and as process CPU time.
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "config/AppConfig.h"
#include "ui/ParvaneDlg.h"
#include "ui/parvaneWcard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kStations = 1000;
const char* const kChannels[] = {"BHE", "BHN", "BHZ", "HHE", "HHN", "HHZ"};
constexpr int kChannelRows = kStations * 6;

QString stationCode(int i) {
    return QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Writes a catalogue of `stations` stations with the given channels each, no station checked,
// into ./Parvane.ini.
template <size_t N> void writeCatalogue(int stations, const char* const (&channels)[N]) {
    CNRTSINFO catalogue;
    for (int i = 0; i < stations; ++i)
        for (const char* channel : channels)
            catalogue.AddChannel(stationCode(i), QString::fromLatin1(channel), QString(),
                                 channel[0] == 'H' ? 100.0 : 40.0, false, 0);
    catalogue.SaveToSettings(ServerRecord(), false);
}

// The widget of the window with the object name.
template <class W> W* child(const QObject& window, const char* name) {
    return window.findChild<W*>(QLatin1String(name));
}

// Gives every channel of the window's catalogue known data times (the catalogue's stations are
// the window's own; only the list is read-only).
void setDataTimes(const ParvaneDlg& window) {
    double t = 1609459200.0;
    for (CNRTSSTAINFO* station : window.catalogue().stations)
        for (CNRTSCHANINFO* channel : station->channels) {
            channel->tbeg = t;
            channel->tend = t + 86400.0;
            t += 61.0;
        }
}

void uncheckAll(ParvaneDlg& window) {
    child<QPushButton>(window, "UnSelectAllStaButton")->click();
}

void checkAll(ParvaneDlg& window) {
    child<QPushButton>(window, "SelectAllStaButton")->click();
}

void BM_PlainTableFill(benchmark::State& state) {
    QTableWidget table(0, 6);
    for (auto _ : state) {
        table.setSortingEnabled(false);
        table.setRowCount(0);
        table.setRowCount(kChannelRows);
        for (int row = 0; row < kChannelRows; ++row) {
            auto* mark = new QTableWidgetItem(stationCode(row / 6));
            mark->setCheckState(Qt::Unchecked);
            table.setItem(row, 0, mark);
            table.setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(kChannels[row % 6])));
            for (int column = 2; column < 6; ++column)
                table.setItem(row, column, new QTableWidgetItem(QStringLiteral("x")));
        }
        table.sortByColumn(0, Qt::AscendingOrder);
    }
}

void BM_FillStationTable(benchmark::State& state, ParvaneDlg* window) {
    checkAll(*window);
    for (auto _ : state)
        window->fillStationTable();
    if (child<QTableWidget>(*window, "IDC_CHAN")->rowCount() != kChannelRows)
        state.SkipWithError("the channel table does not hold every channel");
}

void BM_SelectAll(benchmark::State& state, ParvaneDlg* window) {
    for (auto _ : state) {
        state.PauseTiming();
        uncheckAll(*window);
        state.ResumeTiming();
        checkAll(*window);
    }
    if (child<QTableWidget>(*window, "IDC_CHAN")->rowCount() != kChannelRows)
        state.SkipWithError("the channel table does not hold every channel");
}

void BM_UnselectAll(benchmark::State& state, ParvaneDlg* window) {
    for (auto _ : state) {
        state.PauseTiming();
        checkAll(*window);
        state.ResumeTiming();
        uncheckAll(*window);
    }
    if (child<QTableWidget>(*window, "IDC_CHAN")->rowCount() != 0)
        state.SkipWithError("the channel table is not empty");
}

void BM_WildcardStarZ(benchmark::State& state, ParvaneDlg* window) {
    checkAll(*window);
    for (auto _ : state) {
        state.PauseTiming();
        child<QPushButton>(*window, "resetButton3")->click();
        state.ResumeTiming();
        // The dialog is operated as soon as its own event loop runs.
        QTimer::singleShot(0, window, [] {
            if (auto* dialog = qobject_cast<parvaneWcard*>(QApplication::activeModalWidget())) {
                dialog->wc->setText(QStringLiteral("*Z"));
                dialog->ButtonOK->click();
            }
        });
        child<QPushButton>(*window, "selectWildButton")->click();
    }
    if (window->countSelectedChannels() != kStations * 2)
        state.SkipWithError("the mask did not mark every Z channel");
}

void BM_RefreshChannelTimes(benchmark::State& state, ParvaneDlg* window) {
    checkAll(*window);
    setDataTimes(*window);
    for (auto _ : state)
        window->refreshChannelTimes();
    if (child<QTableWidget>(*window, "IDC_CHAN")->item(0, 4)->text().isEmpty())
        state.SkipWithError("no time was written");
}

// Start-up reads the whole catalogue from the settings file, shutdown writes it back.
void BM_OpenAndCloseWindow(benchmark::State& state) {
    for (auto _ : state) {
        ParvaneDlg window;
        benchmark::DoNotOptimize(child<QTableWidget>(window, "IDC_STA")->rowCount());
    }
}

constexpr int kLargeStations = 10000;
const char* const kLargeChannels[] = {"BHE", "BHN", "BHZ", "HHE", "HHN",
                                      "HHZ", "LHE", "LHN", "LHZ", "VHZ"};

struct Clocks {
    double wall;
    double cpu;
};

Clocks clocks() {
    timespec wall{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {wall.tv_sec + wall.tv_nsec * 1e-9, cpu.tv_sec + cpu.tv_nsec * 1e-9};
}

// Start-up and shutdown over the large catalogue, in a scratch folder of its own.
void BM_StartUpAndShutdown10000x10(benchmark::State& state) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    writeCatalogue(kLargeStations, kLargeChannels);
    // Wall-clock and CPU time apart: on a shared machine the CPU time is the steadier figure.
    double times[4] = {}; // start-up wall, start-up CPU, shutdown wall, shutdown CPU
    for (auto _ : state) {
        const Clocks started = clocks();
        auto window = std::make_unique<ParvaneDlg>();
        const Clocks up = clocks();
        if (child<QTableWidget>(*window, "IDC_STA")->rowCount() != kLargeStations)
            state.SkipWithError("the station table does not hold every station");
        window.reset();
        const Clocks closed = clocks();
        times[0] += up.wall - started.wall;
        times[1] += up.cpu - started.cpu;
        times[2] += closed.wall - up.wall;
        times[3] += closed.cpu - up.cpu;
    }
    const char* const names[] = {"startup_s", "startup_cpu_s", "shutdown_s", "shutdown_cpu_s"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = benchmark::Counter(times[i], benchmark::Counter::kAvgIterations);
    QDir::setCurrent(before);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keepNumericLocaleC();
    Q_INIT_RESOURCE(images);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "bench_tables: no scratch folder\n");
        return 1;
    }
    writeCatalogue(kStations, kChannels);
    {
        ParvaneDlg window;
        benchmark::RegisterBenchmark("PlainTableFill (baseline)", BM_PlainTableFill)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("FillStationTable", BM_FillStationTable, &window)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SelectAll", BM_SelectAll, &window)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("UnselectAll", BM_UnselectAll, &window)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("WildcardStarZ", BM_WildcardStarZ, &window)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RefreshChannelTimes", BM_RefreshChannelTimes, &window)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OpenAndCloseWindow", BM_OpenAndCloseWindow)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StartUpAndShutdown10000x10", BM_StartUpAndShutdown10000x10)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    QDir::setCurrent(before);
    return 0;
}
