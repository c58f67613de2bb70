#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace tagmill::test {

/// A temporary folder that tests fill with files of given bytes; removed with the fixture.
class TempFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }
    /// Writes the bytes to a file of a name not used before in this folder.
    QString write(const QByteArray& bytes) { return write(QString("f%1").arg(m_written++), bytes); }
    QString pathOf(const QString& name) const { return m_dir.filePath(name); }
    /// Every name in the folder, hidden ones included: what a test looks at for files left
    /// behind.
    static QStringList namesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir m_dir;

private:
    int m_written = 0;
};

} // namespace tagmill::test
