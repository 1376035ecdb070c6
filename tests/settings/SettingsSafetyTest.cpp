// A settings file that could not be read is never replaced, and a save that fails leaves
// the old file as it was.

#include "tests/support/SettingsTestFile.h"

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

// What the operator made of the settings file is respected by every save: a read-only file is
// never written (nor replaced by a writable one), a symbolic link stays a link and the file it
// leads to gets the new contents, and the file keeps its permissions.
struct FileKindCase {
    const char* name;
    // Prepares the settings file at `path` (which holds kOperatorFile) and returns the path
    // of the file that really holds the settings.
    QString (*arrange)(const QString& path);
    bool written;
};

QString makeReadOnly(const QString& path) {
    EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    return path;
}

// Parvane.ini -> real/settings.ini, through a relative link.
QString linkToFileElsewhere(const QString& path) {
    const QFileInfo info(path);
    const QString real = info.dir().filePath("real/settings.ini");
    EXPECT_TRUE(QDir().mkpath(info.dir().filePath("real")));
    EXPECT_TRUE(QFile::rename(path, real));
    EXPECT_TRUE(QFile::link("real/settings.ini", path));
    return real;
}

// Parvane.ini -> first.ini -> real/settings.ini.
QString chainOfLinks(const QString& path) {
    const QString real = linkToFileElsewhere(path);
    const QString first = QFileInfo(path).dir().filePath("first.ini");
    EXPECT_TRUE(QFile::rename(path, first));
    EXPECT_TRUE(QFile::link("first.ini", path));
    return real;
}

QString privateFile(const QString& path) {
    EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    return path;
}

class FileKind : public SettingsTestFile, public ::testing::WithParamInterface<FileKindCase> {};

TEST_P(FileKind, SaveRespectsWhatTheFileIs) {
    writeFile(kOperatorFile);
    const QString real = GetParam().arrange(path());
    const QFileInfo before(path());
    const QFileDevice::Permissions mode = QFileInfo(real).permissions();
    {
        QNSettings store(path());
        EXPECT_EQ(store.value("-CONFIG-/LANG").toString(), "1");
        store.setValue("-CONFIG-/LANG", 0);
        EXPECT_EQ(store.save(), GetParam().written);
        EXPECT_EQ(store.isReadOnlyFile(), !GetParam().written);
    }
    const QFileInfo after(path());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GetParam().written
                                  ? QByteArray("[-CONFIG-]\r\nSERVER=nrts.example\r\nLANG=0\r\n")
                                  : kOperatorFile);
    EXPECT_EQ(QFileInfo(real).permissions(), mode);
    EXPECT_FALSE(QFile::exists(real + ".ini")) << "no temporary file left beside the file";
    EXPECT_FALSE(QFile::exists(path() + ".ini")) << "no temporary file left beside the link";
}

INSTANTIATE_TEST_SUITE_P(Files, FileKind,
                         ::testing::Values(FileKindCase{"ReadOnly", makeReadOnly, false},
                                           FileKindCase{"Link", linkToFileElsewhere, true},
                                           FileKindCase{"ChainOfLinks", chainOfLinks, true},
                                           FileKindCase{"OwnerOnly", privateFile, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTestFile, LinkThatLoopsIsNotWritten) {
    ASSERT_TRUE(QFile::link("loop.ini", path()));
    ASSERT_TRUE(QFile::link("Parvane.ini", QFileInfo(path()).dir().filePath("loop.ini")));
    QNSettings store(path());
    store.setValue("A/k", 1);
    EXPECT_FALSE(store.save());
    EXPECT_NE(store.lastFileError(), 0);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
}

} // namespace
