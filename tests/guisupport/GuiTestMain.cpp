// The main of every desktop test program: widget tests need a QApplication before the first
// test, the numbers the windows write are formatted under the C numeric locale as in the
// program, and the window's pictures live in a resource of the static ui library.
#include "config/AppConfig.h"

#include <QApplication>
#include <gtest/gtest.h>

static void registerImages() {
    Q_INIT_RESOURCE(images);
}

int main(int argc, char** argv) {
    // Test discovery runs this program without the test environment: never ask for a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keepNumericLocaleC();
    registerImages();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
