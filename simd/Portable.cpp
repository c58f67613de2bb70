// The vector operations in plain C++, for any processor: 16 bytes at a time, a byte at a time
// within them. The reference the others are held against, and what runs where no other does.

#include "simd/Builds.h"

#include <cstring>

namespace tagmill::simd {
namespace {

struct Portable {
    static constexpr std::size_t Width = 16;
    struct V {
        unsigned char b[16];
    };
    template <typename F> static V each(V a, V b, F f) {
        V r;
        for (std::size_t k = 0; k < Width; ++k)
            r.b[k] = static_cast<unsigned char>(f(a.b[k], b.b[k]));
        return r;
    }
    static V set1(char c) {
        V r;
        std::memset(r.b, c, Width);
        return r;
    }
    static V load(const char* p) {
        V r;
        std::memcpy(r.b, p, Width);
        return r;
    }
    static void store(char* p, V v) { std::memcpy(p, v.b, Width); }
    static V table(const char* p) { return load(p); }
    static V or_(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x | y; });
    }
    static V and_(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x & y; });
    }
    static V andNot(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x & ~y; });
    }
    static V xor_(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x ^ y; });
    }
    static V eq(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x == y ? 0xFF : 0; });
    }
    static V min(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x < y ? x : y; });
    }
    static V subSat(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x > y ? x - y : 0; });
    }
    static V add(V a, V b) {
        return each(a, b, [](unsigned x, unsigned y) { return x + y; });
    }
    static V high(V v) {
        return each(v, v, [](unsigned x, unsigned) { return x >> 4; });
    }
    static V lookup(V table, V index) {
        return each(index, index, [&](unsigned i, unsigned) { return table.b[i & 0x0F]; });
    }
    template <int N> static V before(V v, V previous) {
        V r;
        std::memcpy(r.b, previous.b + Width - N, N);
        std::memcpy(r.b + N, v.b, Width - N);
        return r;
    }
    static std::uint64_t mask(V v) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < Width; ++k)
            bits |= std::uint64_t(v.b[k] >> 7) << k;
        return bits;
    }
};

} // namespace
} // namespace tagmill::simd

#include "simd/GenericKernels.h"

const tagmill::simd::Kernels& tagmill::simd::portableKernels() {
    static const Kernels kernels = kernelsOver<Portable>(Implementation::Portable);
    return kernels;
}
