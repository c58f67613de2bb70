#pragma once

#include "lists/FolderScan.h"

#include <QByteArray>

#include <atomic>
#include <latch>
#include <memory>
#include <new>

namespace tagmill {

/// Folder listings as the system gives them, except for the folders whose path holds `marked`:
/// opening one throws, or waits until the test opens the gate, as a mount that does not answer.
class ScriptedListings : public detail::FolderCalls {
public:
    QByteArray marked;
    bool throws = false;
    std::atomic<int> held = 0; // listings waiting at the gate
    // Listings let through the gate and read to their end: the scan's last call here, so that
    // a test may let these calls go once it is counted.
    std::atomic<int> heldRead = 0;

    void openGate() { m_gate->count_down(); }

    DIR* opendir(const char* path) override {
        if (marked.isEmpty() || !QByteArray(path).contains(marked))
            return FolderCalls::opendir(path);
        if (throws)
            throw std::bad_alloc();
        ++held;
        m_gate->wait();
        m_heldDir = FolderCalls::opendir(path);
        return m_heldDir;
    }

    dirent* readdir(DIR* dir) override {
        dirent* entry = FolderCalls::readdir(dir);
        if (!entry && dir == m_heldDir)
            ++heldRead;
        return entry;
    }

private:
    std::shared_ptr<std::latch> m_gate = std::make_shared<std::latch>(1);
    DIR* m_heldDir = nullptr; // written and read on the scan's thread only
};

} // namespace tagmill
