// vantler: the quick-look waveform viewer for the wfdisc tables Parvane writes.
#include "config/InterfaceLanguage.h"
#include "output/ControlEscape.h"
#include "vantler/CommandLine.h"
#include "vantler/PictureExport.h"
#include "vantler/ViewerTexts.h"
#include "vantler/ViewerWindow.h"

#include <QApplication>
#include <QStringList>

#include <clocale>
#include <cstdio>

namespace {

void printMessages(const QStringList& messages) {
    for (const QString& m : messages)
        std::fprintf(stderr, "vantler: %s\n", qPrintable(m));
}

int runPng(const CommandLine& c, int argc, char** argv) {
    // Drawing into a file needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    useLanguage(viewerLocale());
    const PngExportResult result = exportTablePictures(c);
    printMessages(result.messages);
    return result.status;
}

int runWindow(const CommandLine& c, int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    useLanguage(viewerLocale()); // before the window starts its threads
    ViewerWindow window;
    QObject::connect(&window, &ViewerWindow::loaded,
                     [](bool, const QStringList& messages) { printMessages(messages); });
    window.show();
    if (!c.table.isEmpty())
        window.openFile(c.table);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine c = parseCommandLine(args);
    switch (c.mode) {
    case CommandLine::Help:
        std::fputs(qPrintable(usageText()), stdout);
        return VANTLER_EXIT_OK;
    case CommandLine::Version:
        std::printf("%s\n", qPrintable(versionText()));
        return VANTLER_EXIT_OK;
    case CommandLine::Error:
        std::fprintf(stderr, "vantler: %s\n%s", qPrintable(escapeControls(c.error)),
                     qPrintable(usageText()));
        return VANTLER_EXIT_USAGE;
    case CommandLine::Png:
        return runPng(c, argc, argv);
    case CommandLine::Window:
        break;
    }
    return runWindow(c, argc, argv);
}
