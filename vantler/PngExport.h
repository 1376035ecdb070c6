#ifndef PARVANE_VANTLER_PNGEXPORT_H
#define PARVANE_VANTLER_PNGEXPORT_H

#include <QString>
#include <QStringList>

// What drawing a table into a PNG file came to.
struct PngExportResult {
    int status = 0;       // a VantlerExit value
    QStringList messages; // one per row (or the table) not read in full, then any write failure
};

// Reads the wfdisc table and draws all of it, every trace shown, into a width x height PNG
// file at out. The picture is written whenever the table could be read, even with nothing to
// draw in it. Needs a QGuiApplication.
PngExportResult exportTablePng(const QString& table, const QString& out, int width, int height);

#endif
