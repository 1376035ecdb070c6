// The bytes of a saved settings file: a session started from a file that holds every section
// (configuration, servers, window, column widths, catalogue and one server's selection) is closed
// and the file it leaves must equal a reference file byte for byte, so that no change to how the
// settings are kept alters what the program writes without the reference changing with it.
#include "MainWindowFixture.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(MainWindowTest, ASessionSavesTheSettingsFileByteForByte) {
    const QString start = QStringLiteral(PARVANE_TEST_DATA "/settings/session_start.ini");
    ASSERT_TRUE(QFile::copy(start, QDir::current().filePath("Parvane.ini")));
    ASSERT_TRUE(QFile::setPermissions(QDir::current().filePath("Parvane.ini"),
                                      QFile::ReadOwner | QFile::WriteOwner));
    openWindow();
    closeWindow();
    const QByteArray saved = fileBytes(QDir::current().filePath("Parvane.ini"));
    const QByteArray expected =
        fileBytes(QStringLiteral(PARVANE_TEST_DATA "/settings/session_saved.ini"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(saved, expected) << saved.toStdString();
}

} // namespace
