#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>

namespace tagmill {

/// Bytes that arrive piece by piece at the end and are dropped from the front, as a file's text
/// is while it is searched. Its memory stays while it is emptied, for the next file.
///
/// Each piece is put where it starts on a 64-byte boundary whenever the bytes held before it are
/// few enough to move there: the system copies a file's bytes from its cache a sixth faster to
/// such a place than to one 16 bytes off, and that copy is much of what a search costs.
class PieceBuffer {
public:
    PieceBuffer() = default;
    PieceBuffer(PieceBuffer&& other) noexcept;
    PieceBuffer& operator=(PieceBuffer&& other) noexcept;

    std::string_view view() const { return {m_data.get() + m_begin, m_end - m_begin}; }
    std::size_t size() const { return m_end - m_begin; }
    /// Forgets the bytes, keeping the memory.
    void clear() { m_begin = m_end = 0; }
    /// Forgets the first n bytes held.
    void dropFront(std::size_t n) { m_begin += n; }
    /// Room for n bytes after those held; they count once grow() says how many were written.
    /// The bytes held may move.
    char* room(std::size_t n);
    /// Counts the first n bytes of the room as held.
    void grow(std::size_t n) { m_end += n; }

    /// Where a piece starts when it can: the width of a cache line.
    static constexpr std::size_t Alignment = 64;
    /// The most bytes held that are moved only to put the next piece on a boundary; moving more
    /// would cost more than the faster copy saves.
    static constexpr std::size_t MostMovedToAlign = 16 * 1024;

private:
    struct AlignedDelete {
        void operator()(char* p) const { ::operator delete[](p, std::align_val_t(Alignment)); }
    };

    std::unique_ptr<char[], AlignedDelete> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0; // the bytes held are [m_begin, m_end) of m_data
    std::size_t m_end = 0;
};

} // namespace tagmill
