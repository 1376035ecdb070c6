/*
 * Looks up every message of the main window in the translators installed at the moment of the
 * call. The result holds finished strings, so a change of language reaches them only through
 * another call of current().
 */
#include "ui/WindowTexts.h"

#include <QCoreApplication>

// The texts keep the main window's translation context.
WindowTexts WindowTexts::current() {
    WindowTexts t;
    t.noChannel = QCoreApplication::translate("ParvaneDlg", "No channel selected");
    t.wrongInterval = QCoreApplication::translate("ParvaneDlg", "Wrong time interval");
    t.fileCaption = QCoreApplication::translate("ParvaneDlg", "Choose a file");
    t.fileFilter = QCoreApplication::translate("ParvaneDlg", "wfdisc files (*.wfdisc)");
    t.loadError = QCoreApplication::translate("ParvaneDlg", "Load Config from NRTS server error");
    t.duplicates =
        QCoreApplication::translate("ParvaneDlg", "Identical servers found. Only one copy is left");
    // The %1 stays in the text through translation; whoever shows the message fills it in.
    t.networkCode = QCoreApplication::translate(
        "ParvaneDlg", "The network code \"%1\" is refused: it must be one or two characters, "
                      "each a capital letter A-Z or a digit 0-9.");
    t.replace = QCoreApplication::translate("ParvaneDlg", "%1 already exists. Replace it?");
    t.folderCaption =
        QCoreApplication::translate("ParvaneDlg", "Choose a folder for the miniSEED files");
    // Numbered markers let a translation put the folder and the count in another order.
    t.replaceFiles = QCoreApplication::translate(
        "ParvaneDlg",
        "%1 already holds %2 of the selected channels' miniSEED files. Replace them?");
    return t;
}
