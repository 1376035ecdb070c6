// The lock of an SDS archive: one holder at a time.
#include "output/SdsArchiveLock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(SdsArchive, SecondLockIsRefusedWithAClearMessage) {
    QTemporaryDir dir;
    const QString root = dir.filePath("archive");
    SdsArchiveLock first;
    QString error;
    ASSERT_TRUE(first.acquire(root, &error)) << error.toStdString();
    {
        SdsArchiveLock second;
        EXPECT_FALSE(second.acquire(root, &error));
        EXPECT_TRUE(error.contains("another sync is writing into the archive"))
            << error.toStdString();
    }
    SdsArchiveLock third;
    EXPECT_FALSE(third.acquire(root, &error));
}

} // namespace
