#pragma once

// Eight bytes in a general register, for looks at a few bytes near a known place: too short to
// pay for a call to a kernel. Plain C++, the same on every processor.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tagmill::simd::word {

static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");

inline constexpr std::uint64_t Ones = 0x0101010101010101ull;
inline constexpr std::uint64_t Highs = 0x8080808080808080ull;

/// The eight bytes at p, the first lowest.
inline std::uint64_t load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

/// 0x80 in each byte of the word below n (at most 0x80), 0 in the others. Each byte's sum stays
/// within it, so no byte's answer leaks into the next.
inline std::uint64_t below(std::uint64_t word, unsigned n) {
    return ~(((word & ~Highs) + Ones * (0x80 - n)) | word) & Highs;
}

/// 0x80 in each byte of the word equal to c, 0 in the others.
inline std::uint64_t equal(std::uint64_t word, char c) {
    return below(word ^ (Ones * static_cast<unsigned char>(c)), 1);
}

/// The place of the first and of the last byte marked in flags, which has one.
inline std::size_t first(std::uint64_t flags) {
    return std::size_t(std::countr_zero(flags)) / 8;
}
inline std::size_t last(std::uint64_t flags) {
    return std::size_t(63 - std::countl_zero(flags)) / 8;
}

/// Flags with the bytes before place n (at most 8) cleared.
inline std::uint64_t from(std::uint64_t flags, std::size_t n) {
    return n >= 8 ? 0 : flags & ~0ull << 8 * n;
}

} // namespace tagmill::simd::word
