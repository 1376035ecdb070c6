// The PNG files vantler writes: decoded, every pixel the one drawn, at each compression level;
// a plot (a few colours) written with a colour table, a picture of more colours as RGB; the
// level taken from --png-compression.
#include "VantlerTestSupport.h"

#include "vantler/CommandLine.h"
#include "vantler/PictureExport.h"
#include "vantler/TraceRenderer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// A plot as vantler draws it: three traces, labels, axes, grid and clip marks.
QImage plotPicture() {
    TableFolder folder;
    const char* chans[] = {"BHZ  ", "BHN  ", "BHE  "};
    for (int c = 0; c < 3; ++c) {
        RowSpec row;
        row.chan = chans[c];
        row.nsamp = 6000;
        row.dfile = QByteArray("d") + char('0' + c) + ".w";
        row.foff = folder.appendData(row.dfile, row.datatype, sine(6000, 37 + 20 * c, 1e4));
        folder.addRow(row);
    }
    const auto set = loadTraceSet(folder.table());
    RenderRequest request;
    request.range = set->wholeRange();
    request.scaling = Scaling::Robust;
    return renderImage(*set, request, 900, 500);
}

// A picture of `colours` colours, each in a run of pixels, on an RGB32 image.
QImage colouredRuns(int colours) {
    QImage image(640, 320, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int k = (y * image.width() + x) / 7 % colours;
            image.setPixel(x, y, qRgb(k % 256, (k * 7) / 256 % 256, 255 - k % 200));
        }
    }
    return image;
}

struct PictureCase {
    const char* name;
    QImage image;
    bool colourTable; // written as an image with a colour table
};

TEST(PngFile, DecodesToEveryPixelDrawnAtEachLevel) {
    const PictureCase cases[] = {
        {"plot", plotPicture(), true},
        {"256 colours", colouredRuns(256), true},
        {"257 colours", colouredRuns(257), false},
        {"65536 colours", colouredRuns(65536), false},
    };
    QTemporaryDir dir;
    for (const PictureCase& c : cases) {
        std::map<int, qint64> bytes;
        for (int level : {0, 1, 9}) {
            const QString path = dir.filePath(QStringLiteral("%1-%2.png").arg(c.name).arg(level));
            ASSERT_TRUE(writePng(c.image, path, level)) << c.name;
            QImageReader reader(path);
            EXPECT_EQ(reader.imageFormat() == QImage::Format_Indexed8, c.colourTable) << c.name;
            const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(back == c.image) << c.name << " at level " << level;
            bytes[level] = QFileInfo(path).size();
        }
        // The level reaches the encoder: none is by far the largest.
        EXPECT_GT(bytes[0], 2 * bytes[1]) << c.name;
        EXPECT_LE(bytes[9], bytes[1]) << c.name;
    }
}

TEST(PngFile, TheCommandLineSetsTheLevel) {
    EXPECT_EQ(parseCommandLine({"--png", "o.png", "t.wfdisc"}, kCommandLineNow).pngCompression,
              kFastPngCompression);
    const struct {
        const char* value;
        int level; // -1: refused
    } cases[] = {{"0", 0}, {"9", 9}, {"6", 6}, {"10", -1}, {"-1", -1}, {"fast", -1}};
    for (const auto& c : cases) {
        const CommandLine parsed = parseCommandLine(
            {"--png", "o.png", "--png-compression", c.value, "t.wfdisc"}, kCommandLineNow);
        if (c.level < 0) {
            EXPECT_EQ(parsed.mode, CommandLine::Error) << c.value;
            EXPECT_TRUE(parsed.error.contains("--png-compression")) << qPrintable(parsed.error);
        } else {
            EXPECT_EQ(parsed.mode, CommandLine::Png) << c.value << qPrintable(parsed.error);
            EXPECT_EQ(parsed.pngCompression, c.level) << c.value;
        }
    }
    // And the file drawn is written at that level.
    TableFolder folder;
    RowSpec row;
    row.nsamp = 2000;
    row.foff = folder.appendData(row.dfile, row.datatype, sine(2000, 50, 1000));
    folder.addRow(row);
    std::map<int, qint64> bytes;
    for (int level : {0, 9}) {
        CommandLine c =
            parseCommandLine({"--png", folder.path(QStringLiteral("%1.png").arg(level)),
                              "--png-compression", QString::number(level), folder.table()},
                             kCommandLineNow);
        ASSERT_EQ(exportTableFiles(c).status, VANTLER_EXIT_OK);
        bytes[level] = QFileInfo(c.png).size();
    }
    EXPECT_GT(bytes[0], 4 * bytes[9]);
}

} // namespace
