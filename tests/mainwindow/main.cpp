#include "config/AppConfig.h"

#include <QApplication>
#include <gtest/gtest.h>

// The window's pictures live in a resource of the static ui library.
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
