#pragma once

#include "simd/Near.h"
#include "simd/Word.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace tagmill::detail {

/// What a walk of the pattern tree found at a "<", kept for the next "<" that is followed by the
/// same bytes. Markup repeats a few names over and over, and the walk takes a branch at every
/// byte it looks at; looking a name up here takes a compare of 16 bytes or two. What
/// the walk found depends only on the bytes it looked at, so the key is those bytes, and at least
/// the whole name with the byte that ends it: a different name can never be taken for a kept one.
template <typename Match> class MatchMemo {
public:
    static constexpr std::size_t KeyBytes = 16;

    /// The matches kept for the 16 bytes at p, whose first is the "<"; null when none are.
    const std::vector<Match>* find(const char* p) const {
        const Entry* set = &m_entries[setOf(p)];
        if (set[0].holds(p))
            return &set[0].matches;
        if (set[1].holds(p))
            return &set[1].matches;
        return nullptr;
    }

    /// Keeps what the walk from the "<" at p found after looking at its first `examined` bytes,
    /// unless the key would be longer than 16 bytes.
    void keep(const char* p, std::size_t examined, const std::vector<Match>& matches) {
        const std::size_t length = std::max(examined, nameEnd(p) + 1);
        if (length > KeyBytes)
            return;
        // The newest goes first and the one before it second, so two names that share a set
        // and come in turn both stay.
        Entry* set = &m_entries[setOf(p)];
        std::swap(set[0], set[1]);
        for (std::size_t k = 0; k < KeyBytes; ++k) {
            set[0].used[k] = k < length ? char(0xFF) : 0;
            set[0].key[k] = p[k] & set[0].used[k];
        }
        set[0].matches = matches;
    }

private:
    static_assert(simd::Near::Width == KeyBytes);

    // Where the name after "<" or "</" at p ends: its first space, control character, ">" or
    // "/". 16 when it runs on.
    static std::size_t nameEnd(const char* p) {
        for (std::size_t half = 0; half < 2; ++half) {
            const std::uint64_t word = simd::word::load(p + 8 * half);
            auto ends = simd::word::below(word, 0x21) | simd::word::equal(word, '>') |
                        simd::word::equal(word, '/');
            if (half == 0)
                ends = simd::word::from(ends, 2); // past "<" and a "/"
            if (ends != 0)
                return half * 8 + simd::word::first(ends);
        }
        return KeyBytes;
    }

    // The set of two entries for the name at p, from the four bytes after the "<": looking a
    // name up then needs nothing but the bytes, and names sharing those bytes ("tag" and "tags",
    // "/tag" and "/tags") take the two entries of one set.
    static std::size_t setOf(const char* p) {
        std::uint32_t first;
        std::memcpy(&first, p + 1, sizeof first);
        return std::size_t((first * 0x9E3779B1u) >> (32 - SetBits)) * 2;
    }

    // An entry fills one cache line: a look up reads no line twice, and finding an entry is a
    // shift. Packing it into 56 bytes makes the search with many tags 2% slower.
    struct alignas(64) Entry {
        // Never a key: every key starts with "<", and a key's first byte is always used.
        std::array<char, KeyBytes> key{};
        std::array<char, KeyBytes> used{char(0xFF)};
        std::vector<Match> matches;

        bool holds(const char* p) const {
            return simd::Near::sameWhereUsed(p, key.data(), used.data());
        }
    };
    static constexpr int SetBits = 7;
    std::array<Entry, 2 << SetBits> m_entries;
};

} // namespace tagmill::detail
