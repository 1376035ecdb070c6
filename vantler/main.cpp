// vantler: the quick-look waveform viewer for the wfdisc tables and miniSEED files Parvane
// writes.
#include "config/CommandLineTexts.h"
#include "config/InterfaceLanguage.h"
#include "output/ControlEscape.h"
#include "util/util.h"
#include "vantler/CloseOnSignal.h"
#include "vantler/CommandLine.h"
#include "vantler/PictureExport.h"
#include "vantler/ScreenFit.h"
#include "vantler/ViewerTexts.h"
#include "vantler/ViewerWindow.h"
#include "vantler/live/LiveWindow.h"

#include <QApplication>
#include <QStringList>

#include <clocale>
#include <cstdio>

namespace {

void printMessages(const QStringList& messages) {
    for (const QString& m : messages)
        std::fprintf(stderr, "vantler: %s\n", qPrintable(m));
}

// The command line read once the application object has its translator (Parvane's language,
// else the system's), so that what it says comes in the operator's language.
CommandLine readInLanguage(const QStringList& args, double now) {
    std::setlocale(LC_NUMERIC, "C");
    useLanguage(viewerLocale());
    return parseCommandLine(args, now);
}

// The help, the version or what is wrong with the arguments, without a display.
int runText(const QStringList& args, double now, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const CommandLine c = readInLanguage(args, now);
    switch (c.mode) {
    case CommandLine::Help:
        std::fputs(qPrintable(usageText()), stdout);
        return VANTLER_EXIT_OK;
    case CommandLine::Version:
        std::printf("%s\n", qPrintable(versionText()));
        return VANTLER_EXIT_OK;
    default:
        std::fprintf(stderr, "vantler: %s\n", qPrintable(seeHelpText(escapeControls(c.error))));
        return VANTLER_EXIT_USAGE;
    }
}

int runPng(const QStringList& args, double now, int argc, char** argv) {
    // Drawing into a file needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const CommandLine c = readInLanguage(args, now);
    const PngExportResult result = exportTableFiles(c);
    printMessages(result.messages);
    return result.status;
}

int runWindow(const QStringList& args, double now, int argc, char** argv) {
    QApplication app(argc, argv);
    const CommandLine c = readInLanguage(args, now); // before the window starts its threads
    ScreenFit fit;
    app.installEventFilter(&fit);
    ViewerWindow window;
    QObject::connect(&window, &ViewerWindow::loaded,
                     [](bool, const QStringList& messages) { printMessages(messages); });
    window.setUnits(c.processing.units);
    window.show();
    if (!c.inputs.isEmpty())
        window.openInputs(c.inputs);
    return app.exec();
}

// Follows the streams in a live window; a drum backfills as much as a stream keeps.
// SIGTERM and SIGINT close the window: the session stops and the program ends with status 0.
int runLive(const QStringList& args, double now, int argc, char** argv) {
    CloseOnSignal::blockCloseSignals(); // before any thread starts
    QApplication app(argc, argv);
    const CommandLine c = readInLanguage(args, now); // before the session starts its thread
    ScreenFit fit;
    app.installEventFilter(&fit);
    LiveTarget target;
    target.host = c.liveHost.toStdString();
    target.port = c.livePort;
    target.futureTolerance = c.liveFutureTolerance;
    for (const QString& s : c.liveSelectors)
        target.selectors.push_back(s.toStdString());
    LiveWindowOptions options;
    target.backSeconds = options.keepSeconds;
    std::unique_ptr<LiveSource> source = makeSessionSource(target);
    if (!source)
        printMessages({liveTexts().unavailable});
    LiveWindow window(c.liveHost + QLatin1Char(':') + QString::number(c.livePort),
                      std::move(source), options);
    QObject::connect(&window, &LiveWindow::budgetMessage,
                     [](const QString& message) { printMessages({message}); });
    const CloseOnSignal closer(&window);
    window.show();
    window.start();
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const double now = utilCurrentTime();
    // The application object depends on what the command line asks for (a window, a picture, or
    // only a text); it is read again once that object is made and the language installed.
    switch (parseCommandLine(args, now).mode) {
    case CommandLine::Png:
        return runPng(args, now, argc, argv);
    case CommandLine::Live:
        return runLive(args, now, argc, argv);
    case CommandLine::Window:
        return runWindow(args, now, argc, argv);
    default:
        return runText(args, now, argc, argv);
    }
}
