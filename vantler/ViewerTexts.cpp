/*
 * Supplies the viewer's captions and settles which language they are meant for. viewerTexts asks
 * the translators installed at the time of the call, so they must be in place before it, and a
 * struct filled earlier keeps its old strings. viewerLocale takes the configured language and
 * falls back to the system's when readLanguage finds none.
 */
#include "vantler/ViewerTexts.h"

#include "config/InterfaceLanguage.h"
#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

#include <QCoreApplication>

QString dialogTitle(const QString& menuText) {
    QString title;
    for (qsizetype i = 0; i < menuText.size(); ++i) {
        // The character after a mark is copied without being tested, so "A&&B" gives "A&B". A
        // single mark at the very end has nothing after it and is kept.
        if (menuText[i] == u'&' && i + 1 < menuText.size())
            ++i; // the mark goes; "&&" leaves one "&"
        title += menuText[i];
    }
    // A translation may end in three dots or in the single ellipsis character, so both are looked
    // for, and one of them at most is cut.
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    else if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    return title;
}

// The context "ViewerTexts" and the English text together are the key of a translation, so a
// caption changed here shows in English until the translation files have the new text.
ViewerTexts viewerTexts() {
    ViewerTexts t;
    t.appName = QCoreApplication::translate("ViewerTexts", "Vantler");
    t.fileMenu = QCoreApplication::translate("ViewerTexts", "&File");
    t.open = QCoreApplication::translate("ViewerTexts", "&Open...");
    t.openFolder = QCoreApplication::translate("ViewerTexts", "Open &folder...");
    t.exportPng = QCoreApplication::translate("ViewerTexts", "&Export as PNG...");
    t.exportSvg = QCoreApplication::translate("ViewerTexts", "Export as &SVG...");
    t.exportData = QCoreApplication::translate("ViewerTexts", "Export &data as miniSEED...");
    t.quit = QCoreApplication::translate("ViewerTexts", "&Quit");
    t.viewMenu = QCoreApplication::translate("ViewerTexts", "&View");
    t.showAll = QCoreApplication::translate("ViewerTexts", "Show &all");
    t.zoomIn = QCoreApplication::translate("ViewerTexts", "Zoom &in");
    t.zoomOut = QCoreApplication::translate("ViewerTexts", "Zoom &out");
    t.panLeft = QCoreApplication::translate("ViewerTexts", "Pan &left");
    t.panRight = QCoreApplication::translate("ViewerTexts", "Pan &right");
    t.previousTrace = QCoreApplication::translate("ViewerTexts", "&Previous trace");
    t.nextTrace = QCoreApplication::translate("ViewerTexts", "&Next trace");
    t.toolBar = QCoreApplication::translate("ViewerTexts", "&Toolbar");
    t.channels = QCoreApplication::translate("ViewerTexts", "Channels");
    t.messages = QCoreApplication::translate("ViewerTexts", "Messages");
    t.rateUnit = QCoreApplication::translate("ViewerTexts", "sps");
    t.noData = QCoreApplication::translate("ViewerTexts", "No data");
    // %1 is left for the caller to fill with arg(), so a translation has to keep it.
    t.loading = QCoreApplication::translate("ViewerTexts", "Loading %1...");
    // ";;" separates the entries of a Qt file dialog and the brackets hold their patterns; a
    // translation may change only the words around them.
    t.openFilter = QCoreApplication::translate(
        "ViewerTexts", "wfdisc tables and miniSEED files (*.wfdisc *.mseed *.msd *.miniseed);;"
                       "wfdisc tables (*.wfdisc);;miniSEED files (*.mseed *.msd *.miniseed);;"
                       "All files (*)");
    t.pngFilter = QCoreApplication::translate("ViewerTexts", "PNG images (*.png)");
    t.svgFilter = QCoreApplication::translate("ViewerTexts", "SVG pictures (*.svg)");
    t.miniSeedFilter = QCoreApplication::translate("ViewerTexts", "miniSEED files (*.mseed)");
    t.exportFailed = QCoreApplication::translate("ViewerTexts", "Cannot write %1");
    t.openFailed = QCoreApplication::translate("ViewerTexts", "Cannot open %1");
    t.pictureSize = QCoreApplication::translate("ViewerTexts", "Picture size");
    t.pictureWidth = QCoreApplication::translate("ViewerTexts", "Width:");
    t.pictureHeight = QCoreApplication::translate("ViewerTexts", "Height:");
    return t;
}

std::optional<int> readLanguage(const QString& settingsFile) {
    QNSettings store(settingsFile, true);
    store.beginGroup(SettingsSchema::Config::Section);
    const QVariant lang = store.value(SettingsSchema::Config::Lang);
    store.endGroup();
    // A missing key is told apart from a stored 0, which names a language itself. A value that is
    // no number becomes 0 in toInt.
    if (!lang.isValid())
        return std::nullopt;
    return lang.toInt();
}

QLocale viewerLocale(const QString& settingsFile) {
    const std::optional<int> lang = readLanguage(settingsFile);
    return lang ? configuredLocale(*lang) : QLocale::system();
}
