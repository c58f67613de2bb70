#include "textio/PieceBuffer.h"

#include <cstring>
#include <utility>

namespace tagmill {

PieceBuffer::PieceBuffer(PieceBuffer&& other) noexcept
    : m_data(std::move(other.m_data)), m_capacity(std::exchange(other.m_capacity, 0)),
      m_begin(std::exchange(other.m_begin, 0)), m_end(std::exchange(other.m_end, 0)) {}

PieceBuffer& PieceBuffer::operator=(PieceBuffer&& other) noexcept {
    m_data = std::move(other.m_data);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_begin = std::exchange(other.m_begin, 0);
    m_end = std::exchange(other.m_end, 0);
    return *this;
}

char* PieceBuffer::room(std::size_t n) {
    const std::size_t held = size();
    const bool onBoundary = m_end % Alignment == 0;
    if (m_capacity - m_end >= n && (onBoundary || held > MostMovedToAlign))
        return m_data.get() + m_end;
    // The bytes held go where their end is on a boundary, with room after them for as many bytes
    // again as held and asked for: the next move then comes only after at least that many bytes
    // more, so that on average a byte read is moved about twice at most, however long it stays.
    const std::size_t at = (Alignment - held % Alignment) % Alignment;
    const std::size_t needed = 2 * (held + n) + Alignment;
    if (m_capacity < needed) {
        std::unique_ptr<char[], AlignedDelete> data(
            static_cast<char*>(::operator new[](needed, std::align_val_t(Alignment))));
        if (held > 0)
            std::memcpy(data.get() + at, m_data.get() + m_begin, held);
        m_data = std::move(data);
        m_capacity = needed;
    } else if (held > 0) {
        std::memmove(m_data.get() + at, m_data.get() + m_begin, held);
    }
    m_begin = at;
    m_end = at + held;
    return m_data.get() + m_end;
}

} // namespace tagmill
