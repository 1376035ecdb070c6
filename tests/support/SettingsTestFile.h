// A settings file (Parvane.ini) in a temporary folder, with helpers to set and read its bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SettingsTestFile : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Parvane.ini")); }

    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readFile() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool exists() const { return QFile::exists(path()); }

private:
    QTemporaryDir m_dir;
};
