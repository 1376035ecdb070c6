// A settings file that could not be read is never replaced, and a save that fails leaves
// the old file as it was.

#include "SettingsTestFile.h"

#include "settings/QNSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray kOperatorFile("[-CONFIG-]\r\nSERVER=nrts.example\r\nLANG=1\r\n");

TEST_F(SettingsTestFile, UnreadableFileIsNotReplaced) {
    writeFile(kOperatorFile);
    QFile file(path());
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    if (file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions are not enforced for this user";
    {
        QNSettings store(path());
        EXPECT_FALSE(store.loadResult());
        EXPECT_FALSE(store.isWritable());
        EXPECT_NE(store.lastFileError(), 0);
        EXPECT_EQ(store.value("-CONFIG-/LANG", 0).toInt(), 0);
        store.setValue("-CONFIG-/LANG", 0);
        EXPECT_EQ(store.value("-CONFIG-/LANG").toString(), "0");
    }
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readFile(), kOperatorFile);
    EXPECT_FALSE(QFile::exists(path() + ".ini"));
}

TEST_F(SettingsTestFile, FileThatIsAFolderIsNotReplaced) {
    ASSERT_TRUE(QDir().mkpath(path() + "/kept"));
    {
        QNSettings store(path());
        EXPECT_FALSE(store.loadResult());
        EXPECT_FALSE(store.isWritable());
        store.setValue("A/k", 1);
    }
    EXPECT_TRUE(QDir(path() + "/kept").exists());
    EXPECT_FALSE(QFile::exists(path() + ".ini"));
}

TEST_F(SettingsTestFile, FailedSaveLeavesOldFile) {
    writeFile(kOperatorFile);
    ASSERT_TRUE(QDir().mkpath(path() + ".ini")); // the temporary file cannot be created
    {
        QNSettings store(path());
        ASSERT_TRUE(store.isWritable());
        store.setValue("-CONFIG-/LANG", 0);
    }
    EXPECT_EQ(readFile(), kOperatorFile);
}

TEST_F(SettingsTestFile, SaveReplacesStaleTemporaryFile) {
    writeFile(kOperatorFile);
    {
        QFile stale(path() + ".ini");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(4096, 'x'));
    }
    {
        QNSettings store(path());
        store.setValue("-CONFIG-/LANG", 0);
    }
    EXPECT_EQ(readFile(), QByteArray("[-CONFIG-]\r\nSERVER=nrts.example\r\nLANG=0\r\n"));
    EXPECT_FALSE(QFile::exists(path() + ".ini"));
}

// save() tells whether the file now holds the store: a temporary file that cannot be made, a
// disk that fills while writing, or a store that must not write all give false and keep the
// operator's file as it was; a later destructor changes nothing either.
struct SaveFault {
    const char* name;
    void (*arrange)(const QString& path);
};

void noFault(const QString&) {}
void temporaryIsFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path + ".ini"));
}
void diskFull(const QString& path) {
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(QFile::link("/dev/full", path + ".ini"));
}
void fileIsFolder(const QString& path) {
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/kept"));
}

class SaveResult : public SettingsTestFile, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveResult, ReportsFailureAndKeepsTheFile) {
    writeFile(kOperatorFile);
    GetParam().arrange(path());
    if (IsSkipped())
        return;
    const bool fault = GetParam().arrange != noFault;
    {
        QNSettings store(path());
        EXPECT_TRUE(store.save()) << "nothing changed, nothing to write";
        store.setValue("-CONFIG-/LANG", 0);
        EXPECT_EQ(store.save(), !fault);
        if (fault && store.isWritable()) {
            EXPECT_NE(store.lastFileError(), 0);
        }
    }
    if (GetParam().arrange == fileIsFolder) {
        EXPECT_TRUE(QDir(path() + "/kept").exists());
        return;
    }
    EXPECT_EQ(readFile(), fault ? kOperatorFile
                                : QByteArray("[-CONFIG-]\r\nSERVER=nrts.example\r\nLANG=0\r\n"));
    EXPECT_FALSE(QFileInfo(path() + ".ini").isFile()) << "no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveResult,
                         ::testing::Values(SaveFault{"Written", noFault},
                                           SaveFault{"TemporaryIsFolder", temporaryIsFolder},
                                           SaveFault{"DiskFull", diskFull},
                                           SaveFault{"FileIsFolder", fileIsFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
