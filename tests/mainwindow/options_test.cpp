// The options command: what the options dialog chooses reaches the settings file and the next
// start.
#include "MainWindowFixture.h"

#include "ui/configDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

TEST_F(MainWindowTest, TheOutputFormatChosenInTheOptionsIsSavedAndReadAtTheNextStart) {
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(outputFormat, 0);
    whenModal<configDlg>([](configDlg& d) {
        d.findChild<QComboBox*>("outputFormat")->setCurrentIndex(1); // miniSEED
        d.findChild<QPushButton*>("ButtonOK")->click();
    });
    QTest::mouseClick(ui(w).configButton, Qt::LeftButton);
    ASSERT_TRUE(modalActionsDone());
    EXPECT_EQ(outputFormat, 1);
    closeWindow();
    EXPECT_EQ(section(readIni(), "-CONFIG-").value("OUTPUTFORMAT"), "1");

    outputFormat = 0;
    openWindow();
    EXPECT_EQ(outputFormat, 1);
}

} // namespace
