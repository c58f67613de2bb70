/*
 * Holds a batch of value texts back to back in one growable buffer, with their ends kept apart. A
 * copy copies the text into a buffer of its own; a move hands over the buffer and leaves the
 * source as an empty batch.
 */
#include "results/ValueBatch.h"

#include <algorithm>
#include <utility>

namespace tagmill {

ValueBatch::ValueBatch(const ValueBatch& other) : m_ends(other.m_ends) {
    // An empty source allocates no buffer; only its ends are copied.
    if (other.m_size == 0)
        return;
    grow(other.m_size);
    std::memcpy(m_text.get(), other.m_text.get(), other.m_size);
    m_size = other.m_size;
}

ValueBatch::ValueBatch(ValueBatch&& other) noexcept
    : m_text(std::move(other.m_text)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_ends(std::move(other.m_ends)) {
    // A moved-from vector is left valid but unspecified, so it is cleared to leave the source
    // empty.
    other.m_ends.clear();
}

ValueBatch& ValueBatch::operator=(const ValueBatch& other) {
    // Copy-assignment builds a copy and moves it in, so this batch keeps its old contents if the
    // copy fails partway.
    if (this != &other)
        *this = ValueBatch(other);
    return *this;
}

ValueBatch& ValueBatch::operator=(ValueBatch&& other) noexcept {
    m_text = std::move(other.m_text);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_ends = std::move(other.m_ends);
    other.m_ends.clear();
    return *this;
}

void ValueBatch::grow(std::size_t n) {
    constexpr std::size_t Smallest = 256;
    // The capacity at least doubles, holds n more bytes and is at least 256: capacity 256, size
    // 200 and n 100 give 512.
    const std::size_t capacity = std::max({m_capacity * 2, m_size + n, Smallest});
    // Left uninitialised: only what is appended is ever read.
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (m_size > 0)
        std::memcpy(bigger.get(), m_text.get(), m_size);
    m_text = std::move(bigger);
    m_capacity = capacity;
}

} // namespace tagmill
