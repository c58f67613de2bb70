#pragma once

#include <QByteArray>

namespace tagmill {

/// The name of a temporary file that stands in a folder only while a file is being replaced
/// (where the file system has no unnamed files, or for the moment a finished file takes its
/// place). While held, removeTemporaryNames() can remove it from a signal handler, so that a
/// run ended by INT, TERM or HUP leaves nothing behind.
class TemporaryName {
public:
    TemporaryName() = default;
    ~TemporaryName() { release(); }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    /// Holds name in the folder (a descriptor), in place of any name held before. Held before
    /// the file is made, so that no moment passes in which the file stands unheld.
    void hold(int folder, const QByteArray& name);
    /// Lets the name go: the file was renamed, removed, or never made.
    void release();

private:
    int m_slot = -1;
};

/// Removes every temporary name held, in every thread. Safe in a signal handler.
void removeTemporaryNames() noexcept;

} // namespace tagmill
