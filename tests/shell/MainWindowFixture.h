#pragma once

#include "fakes/FakeDesktop.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "../QtPrinters.h"

namespace tagmill {

/// A main window over a scripted desktop, in a program folder of its own.
class MainWindowFixture : public ::testing::Test {
protected:
    /// Makes the window and runs its opening sequence.
    MainWindow& open(detail::FolderCalls& folderCalls = detail::systemFolderCalls()) {
        m_window =
            std::make_unique<MainWindow>(m_desktop.desktop(), m_programFolder.path(), folderCalls);
        m_window->restoreAndShow();
        return *m_window;
    }

    /// Puts a file into the program folder.
    QString placeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_programFolder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    template <typename Control = QWidget> Control& control(const QString& name) {
        auto* found = m_window->findChild<Control*>(name);
        if (!found)
            throw std::runtime_error("no control " + name.toStdString());
        return *found;
    }

    void click(const QString& name) { control<QAbstractButton>(name).click(); }

    platform::FakeDesktop m_desktop;
    QTemporaryDir m_programFolder;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace tagmill
