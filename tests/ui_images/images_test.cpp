/*
 * Decodes the pictures of the ui library's resource through QPixmap and compares each with a table
 * row that gives its format, size and expected content. The test registers the resource first,
 * then creates a QGuiApplication, which QPixmap needs, and only then walks the table. A picture
 * added to the resource is not checked until it has a row here.
 */
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <gtest/gtest.h>

// The pictures live in a resource of the static ui library, so the program registers them.
static void registerImages() {
    // The macro declares the resource's initializer in the scope around it, so this function has
    // to stay outside the unnamed namespace; inside it, the name would not link.
    Q_INIT_RESOURCE(images);
}

namespace {

enum class Content { Drawn, Blank, YellowOnBlue };

struct Picture {
    const char* path;
    const char* format;
    QSize size;
    Content content;
};

const Picture pictures[] = {
    {":/images/parvane.xpm", "XPM", {31, 31}, Content::YellowOnBlue},
    {":/images/unselect_all.png", "PNG", {16, 16}, Content::Drawn},
    {":/images/select_all.png", "PNG", {16, 16}, Content::Drawn},
    {":/images/select_wild.png", "PNG", {32, 32}, Content::Drawn},
    {":/images/clear_marks.png", "PNG", {32, 32}, Content::Drawn},
    {":/images/get_data.png", "PNG", {32, 32}, Content::Drawn},
    {":/images/options.png", "PNG", {32, 32}, Content::Drawn},
    {":/images/query_server.png", "PNG", {32, 32}, Content::Drawn},
    {":/images/update_times.png", "PNG", {32, 32}, Content::Drawn},
    {":/images/flag_red.png", "PNG", {10, 10}, Content::Drawn},
    {":/images/flag_none.png", "PNG", {10, 10}, Content::Blank},
};

QSet<QRgb> colours(const QImage& image) {
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

bool anyOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST(UiImages, EveryPictureDecodesAtItsSizeWithItsContent) {
    registerImages();
    int argc = 1;
    char name[] = "test_ui_images";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.path);
        const QPixmap pixmap(QString::fromLatin1(picture.path), picture.format);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), picture.size);
        // A fixed format with plain alpha, whatever format the pixmap uses on this platform.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        switch (picture.content) {
        case Content::Drawn:
            EXPECT_TRUE(anyOpaque(image));
            break;
        case Content::Blank:
            EXPECT_FALSE(anyOpaque(image));
            break;
        case Content::YellowOnBlue:
            // qRgb() sets alpha to 255, so the comparison fails on a third colour and also on a
            // transparent pixel.
            EXPECT_EQ(colours(image), (QSet<QRgb>{qRgb(0, 0, 255), qRgb(255, 255, 0)}));
            break;
        }
    }
}

} // namespace
