#include "ui/WindowTexts.h"

#include <QCoreApplication>

namespace {

QString text(const char* english) {
    return QCoreApplication::translate("ParvaneDlg", english);
}

} // namespace

WindowTexts WindowTexts::current() {
    WindowTexts t;
    t.noChannel = text("No channel selected");
    t.wrongInterval = text("Wrong time interval");
    t.fileCaption = text("Choose a file");
    t.fileFilter = text("wfdisc files (*.wfdisc)");
    t.loadError = text("Load Config from NRTS server error");
    t.duplicates = text("Identical servers found. Only one copy is left");
    t.networkCode = text("The network code \"%1\" is refused: it must be one or two characters, "
                         "each a capital letter A-Z or a digit 0-9.");
    t.replace = text("%1 already exists. Replace it?");
    return t;
}
