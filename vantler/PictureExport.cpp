/*
 * Turns a command line into files: inputs are loaded and sorted, the miniSEED file is written
 * first, and then the processed traces are drawn as PNG and SVG. One RenderRequest, made from the
 * unprocessed set, gives the data file and the pictures the same span. The first write that fails
 * ends the run with its status, and files already written stay.
 */
#include "vantler/PictureExport.h"

#include "vantler/InputSet.h"
#include "vantler/MiniSeedExport.h"
#include "vantler/PaletteImage.h"
#include "vantler/TraceOrder.h"
#include "vantler/TraceRenderer.h"
#include "vantler/ViewerTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>

namespace {

RenderRequest requestFor(const CommandLine& c, const TraceSet& set) {
    RenderRequest request;
    request.range = set.wholeRange();
    if (c.hasBegin)
        request.range.begin = c.begin;
    if (c.hasEnd)
        request.range.end = c.end;
    // The negated test also catches a NaN bound. With begin 50 given and data that end at 40, the
    // range would be 50 to 40, so one around 50 takes its place.
    if (!(request.range.end > request.range.begin))
        request.range = ViewRange::around(request.range.begin, request.range.begin);
    request.scaling = c.scaling;
    request.rateUnit = viewerTexts().rateUnit;
    request.noData = viewerTexts().noData;
    return request;
}

// Writes the traces of source processed as c says to c.write; false with the message and
// status in result when that failed.
bool writeData(const CommandLine& c, const TraceSet& source, const ViewRange& span,
               PngExportResult* result) {
    MiniSeedExportRequest request;
    // One copy of the spec per trace is needed, because a trace without a spec is not exported.
    request.specs.assign(source.traces.size(), c.processing);
    request.span = span;
    QString error;
    const MiniSeedExportStatus status =
        exportMiniSeed(source, request, c.write, &result->messages, &error);
    if (status == MiniSeedExportStatus::Written)
        return true;
    result->messages << error;
    result->status =
        status == MiniSeedExportStatus::NoSample ? VANTLER_EXIT_NOTHING : VANTLER_EXIT_WRITE_FAILED;
    return false;
}

} // namespace

bool writePng(const QImage& image, const QString& path, int compression) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Null when the picture is not RGB32 or has more than 256 colours; the image itself is then
    // written.
    const QImage palette = exactPaletteImage(image);
    // For example, compression 6 gives quality 30, which Qt turns back into level 9 - 3 = 6.
    QImageWriter writer(&file, "png");
    // Qt's PNG writer takes zlib level 9 - quality / 10.
    writer.setQuality((9 - std::clamp(compression, 0, 9)) * 10);
    // Without the commit, QSaveFile discards its temporary file and leaves an existing file at
    // path as it was.
    return writer.write(palette.isNull() ? image : palette) && file.commit();
}

bool writeSvgPicture(QSize size, const QString& path, const std::function<void(QPainter&)>& draw) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("vantler"));
    QPainter painter(&svg);
    draw(painter);
    // The generator completes the document when painting ends, so this must come before the
    // commit.
    painter.end();
    return file.commit();
}

bool writeSvg(const TraceSet& set, const RenderRequest& request, int width, int height,
              const QString& path) {
    return writeSvgPicture(QSize(width, height), path, [&](QPainter& painter) {
        renderTraces(painter, QRect(0, 0, width, height), set, request);
    });
}

PngExportResult exportTableFiles(const CommandLine& c) {
    PngExportResult result;
    std::shared_ptr<TraceSet> set = loadInputs(c.inputs);
    if (!set->tableRead) {
        result.messages = set->messages;
        result.status = VANTLER_EXIT_NOTHING;
        return result;
    }
    sortTraces(set.get());
    result.messages = set->messages;
    const RenderRequest request = requestFor(c, *set);
    // This must come before processTraceSet below: the export applies c.processing itself, and a
    // processed set would be filtered twice.
    if (!c.write.isEmpty() && !writeData(c, *set, request.range, &result))
        return result;
    if (c.png.isEmpty() && c.svg.isEmpty()) {
        result.status = VANTLER_EXIT_OK;
        return result;
    }
    if (!c.processing.isNone())
        set = processTraceSet(*set, std::vector<ProcessingSpec>(set->traces.size(), c.processing));
    // The processed set's messages begin with those of the loaded set, so they can replace the
    // list. After an export they would wipe out what writeData added, so the list is kept.
    if (c.write.isEmpty())
        result.messages = set->messages;
    int drawn = 0;
    // Rendered even when only an SVG is asked for, since the exit status needs the drawn count.
    const QImage image = renderImage(*set, request, c.width, c.height, &drawn);
    for (const QString& out : {c.png, c.svg}) {
        // A path that was not given counts as written.
        const bool written =
            out.isEmpty() || (out == c.png ? writePng(image, out, c.pngCompression)
                                           : writeSvg(*set, request, c.width, c.height, out));
        if (!written) {
            result.messages
                << QCoreApplication::translate("PictureExport", "cannot write %1").arg(out);
            result.status = VANTLER_EXIT_WRITE_FAILED;
            return result;
        }
    }
    result.status = drawn > 0 ? VANTLER_EXIT_OK : VANTLER_EXIT_NOTHING;
    return result;
}
