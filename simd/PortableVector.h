#pragma once

// The vector operations in plain C++, for any processor: 16 bytes at a time, as two words of 8
// bytes in general registers where an operation keeps each byte's answer within its byte, and
// a byte at a time where none does.

#include "simd/Word.h"
#include <cstddef>
#include <cstdint>

#include <cstring>

// Compiled for every processor of the build's kind; a unit compiled for AVX2 that included this
// would emit copies of these inline functions in AVX2 code, and the linker could keep one of
// those for the whole program.
#ifdef __AVX2__
#error "a baseline vector header in code compiled for AVX2"
#endif

namespace tagmill::simd::portable {

struct Vector {
    static constexpr std::size_t Width = 16;
    struct V {
        std::uint64_t w[2];
    };
    static constexpr std::uint64_t Ones = word::Ones;
    static constexpr std::uint64_t Highs = word::Highs;

    template <typename F> static V words(V a, V b, F f) {
        return {{f(a.w[0], b.w[0]), f(a.w[1], b.w[1])}};
    }
    template <typename F> static V bytes(V a, V b, F f) {
        unsigned char x[16], y[16], r[16];
        std::memcpy(x, a.w, 16);
        std::memcpy(y, b.w, 16);
        for (std::size_t k = 0; k < Width; ++k)
            r[k] = static_cast<unsigned char>(f(x[k], y[k]));
        V v;
        std::memcpy(v.w, r, 16);
        return v;
    }

    static V set1(char c) {
        const std::uint64_t w = Ones * static_cast<unsigned char>(c);
        return {{w, w}};
    }
    static V load(const char* p) { return {{word::load(p), word::load(p + 8)}}; }
    static void store(char* p, V v) { std::memcpy(p, v.w, Width); }
    static V table(const char* p) { return load(p); }
    static V or_(V a, V b) {
        return words(a, b, [](std::uint64_t x, std::uint64_t y) { return x | y; });
    }
    static V and_(V a, V b) {
        return words(a, b, [](std::uint64_t x, std::uint64_t y) { return x & y; });
    }
    static V andNot(V a, V b) {
        return words(a, b, [](std::uint64_t x, std::uint64_t y) { return x & ~y; });
    }
    static V xor_(V a, V b) {
        return words(a, b, [](std::uint64_t x, std::uint64_t y) { return x ^ y; });
    }
    // 0x80 where equal, spread to 0xFF: each byte's product stays within it.
    static V eq(V a, V b) {
        return words(a, b, [](std::uint64_t x, std::uint64_t y) {
            return (word::below(x ^ y, 1) >> 7) * 0xFF;
        });
    }
    // The low seven bits added apart from the high bits, which then take the carry into them.
    static V add(V a, V b) {
        return words(a, b, [](std::uint64_t x, std::uint64_t y) {
            return ((x & ~Highs) + (y & ~Highs)) ^ ((x ^ y) & Highs);
        });
    }
    static V high(V v) {
        return words(v, v, [](std::uint64_t x, std::uint64_t) { return x >> 4 & Ones * 0x0F; });
    }
    static V min(V a, V b) {
        return bytes(a, b, [](unsigned x, unsigned y) { return x < y ? x : y; });
    }
    static V subSat(V a, V b) {
        return bytes(a, b, [](unsigned x, unsigned y) { return x > y ? x - y : 0; });
    }
    static V lookup(V table, V index) {
        unsigned char t[16];
        std::memcpy(t, table.w, 16);
        return bytes(index, index, [&](unsigned i, unsigned) { return t[i & 0x0F]; });
    }
    template <int N> static V before(V v, V previous) {
        constexpr int Bits = 8 * N;
        return {{v.w[0] << Bits | previous.w[1] >> (64 - Bits),
                 v.w[1] << Bits | v.w[0] >> (64 - Bits)}};
    }
    static V narrow(V a, V b) {
        unsigned char units[32], r[16];
        std::memcpy(units, a.w, 16);
        std::memcpy(units + 16, b.w, 16);
        for (std::size_t k = 0; k < Width; ++k)
            r[k] = units[2 * k];
        V v;
        std::memcpy(v.w, r, 16);
        return v;
    }
    // Each byte's high bit moved to bit 8k, then gathered into the top byte by one product whose
    // terms never meet.
    static std::uint64_t mask(V v) {
        auto gather = [](std::uint64_t w) {
            return ((w & Highs) >> 7) * 0x0102040810204080ull >> 56;
        };
        return gather(v.w[0]) | gather(v.w[1]) << 8;
    }
};

} // namespace tagmill::simd::portable
