#include "output/TemporaryName.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tagmill {

namespace {

enum State { Free, Filling, Held };

// A signal handler may neither allocate nor lock, so the names sit in a fixed table that it
// reads without either.
struct Slot {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};

// A run holds at most a few names at once: one per file being replaced.
Slot heldNames[64];

} // namespace

void TemporaryName::hold(int folder, const QByteArray& name) {
    release();
    if (name.size() > NAME_MAX)
        return; // the file system refuses such a name, so no file will stand under it
    for (int i = 0; i < int(std::size(heldNames)); ++i) {
        int expected = Free;
        if (!heldNames[i].state.compare_exchange_strong(expected, Filling))
            continue;
        heldNames[i].folder = folder;
        std::memcpy(heldNames[i].name, name.constData(), std::size_t(name.size()) + 1);
        heldNames[i].state.store(Held, std::memory_order_release);
        m_slot = i;
        return;
    }
}

void TemporaryName::release() {
    if (m_slot >= 0)
        heldNames[m_slot].state.store(Free, std::memory_order_release);
    m_slot = -1;
}

void removeTemporaryNames() noexcept {
    for (Slot& slot : heldNames)
        if (slot.state.load(std::memory_order_acquire) == Held)
            ::unlinkat(slot.folder, slot.name, 0);
}

} // namespace tagmill
