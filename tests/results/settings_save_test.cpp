// The desktop window tells the operator once when its settings file could not be written, in
// the interface language with the system's reason, and leaves the file as it was.
#include "config/AppConfig.h"
#include "tests/guisupport/PromptRecorder.h"
#include "ui/ParvaneDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SaveCase {
    int language;
    bool writable;
    const char* expected; // the message shown, or null for none
};

// "English, saved" or "Russian, not saved".
std::string saveCaseName(const SaveCase& c) {
    return std::string(c.language == 0 ? "English" : "Russian") +
           (c.writable ? "Saved" : "NotSaved");
}

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << saveCaseName(c);
}

class SettingsSave : public ::testing::TestWithParam<SaveCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        seams_.prompts = &prompts_;
    }
    void TearDown() override { lang = 0; }

    static QByteArray readSettings() {
        QFile file(QStringLiteral("Parvane.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    WorkingFolder folder_;
    PromptRecorder prompts_;
    WindowSeams seams_;
};

TEST_P(SettingsSave, OperatorIsToldOnceAndTheFileIsKept) {
    const QByteArray original = QStringLiteral("[-CONFIG-]\r\nLANG=%1\r\nTIMEBEG=5\r\n")
                                    .arg(GetParam().language)
                                    .toLatin1();
    {
        QFile file(QStringLiteral("Parvane.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    if (!GetParam().writable) { // the temporary file of every save cannot be created
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("Parvane.ini.ini")));
    }

    auto window = std::make_unique<ParvaneDlg>(seams_);
    // The start-up's own save failed already; its box waits until the event loop runs, so
    // that the construction of the window never blocks on it.
    EXPECT_TRUE(prompts_.messages.empty());
    QCoreApplication::processEvents();
    window->saveConfiguration();
    window->saveWindowState();
    window->saveServers(-1);
    window.reset(); // saves everything once more

    if (GetParam().expected == nullptr) {
        EXPECT_TRUE(prompts_.messages.empty());
        EXPECT_NE(readSettings(), original) << "the saves reached the file";
        return;
    }
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts_.messages[0].title, QStringLiteral("Parvane"));
    EXPECT_EQ(prompts_.messages[0].text, QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(readSettings(), original);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SettingsSave,
    ::testing::Values(
        SaveCase{0, true, nullptr},
        SaveCase{0, false,
                 "The settings could not be saved: Parvane.ini was kept as it was\nIs a directory"},
        SaveCase{1, false,
                 "Не удалось сохранить настройки: файл Parvane.ini оставлен без изменений\n"
                 "Is a directory"}),
    [](const auto& info) { return saveCaseName(info.param); });

} // namespace
