#ifndef PARVANE_VANTLER_PICTUREEXPORT_H
#define PARVANE_VANTLER_PICTUREEXPORT_H

#include "vantler/CommandLine.h"
#include "vantler/PngExport.h"
#include "vantler/TraceRenderer.h"

#include <QSize>

#include <functional>

// Reads c.inputs, writes its traces processed as c.processing says into the miniSEED file
// c.write (exportMiniSeed, over c's span or everything) when given, and draws them (in station,
// location, channel order, scaled as c.scaling says, over the same span) into the PNG file c.png
// and the SVG file c.svg, whichever are given, at c.width x c.height. Each file is written under
// a temporary name and renamed into place. Messages: the rows not read in full, the traces left
// unfiltered or not written, any write failure. Needs a QGuiApplication.
PngExportResult exportTableFiles(const CommandLine& c);

// Writes image as a PNG file to path (temporary name, then rename), compressed at zlib level
// `compression` (0: none, 9: the smallest file, the slowest); a picture of at most 256 colours
// is written with a colour table, as exactly the same pixels. False when it cannot be written.
bool writePng(const QImage& image, const QString& path, int compression = kFastPngCompression);

// Writes what draw paints into a picture of size as an SVG file to path (temporary name, then
// rename); false when it cannot be written.
bool writeSvgPicture(QSize size, const QString& path, const std::function<void(QPainter&)>& draw);

// Writes the SVG picture of set as request says, width x height, to path (temporary name,
// then rename); false when it cannot be written.
bool writeSvg(const TraceSet& set, const RenderRequest& request, int width, int height,
              const QString& path);

#endif
