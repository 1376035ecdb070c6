/*
 * Draws a whole wfdisc table, unprocessed, into one PNG file by loading it, rendering its full
 * time range and writing the image. A table that cannot be read ends the run before any file is
 * made, while a picture in which no trace was drawn is still written but reported as
 * VANTLER_EXIT_NOTHING.
 */
#include "vantler/PngExport.h"

#include "vantler/CommandLine.h"
#include "vantler/PictureExport.h"
#include "vantler/TraceRenderer.h"
#include "vantler/ViewerTexts.h"

#include <QCoreApplication>
#include <QImage>

namespace {

// Scaling is not set here and keeps the default of RenderRequest.
RenderRequest wholeView(const TraceSet& set) {
    RenderRequest request;
    request.range = set.wholeRange();
    request.rateUnit = viewerTexts().rateUnit;
    request.noData = viewerTexts().noData;
    return request;
}

} // namespace

PngExportResult exportTablePng(const QString& table, const QString& out, int width, int height) {
    PngExportResult result;
    const auto set = loadTraceSet(table);
    result.messages = set->messages;
    if (!set->tableRead) {
        result.status = VANTLER_EXIT_NOTHING;
        return result;
    }
    int drawn = 0;
    const QImage image = renderImage(*set, wholeView(*set), width, height, &drawn);
    if (!writePng(image, out)) {
        result.messages << QCoreApplication::translate("PictureExport", "cannot write %1").arg(out);
        result.status = VANTLER_EXIT_WRITE_FAILED;
        return result;
    }
    result.status = drawn > 0 ? VANTLER_EXIT_OK : VANTLER_EXIT_NOTHING;
    return result;
}
