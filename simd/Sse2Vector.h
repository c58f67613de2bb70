#pragma once

// The vector operations with SSE2 alone, which every x86-64 processor has: 16 bytes at a time.
// SSE2 has no byte shuffle, so its table lookups go a byte at a time; the UTF-8 check alone
// uses them, and only on vectors that hold bytes beyond ASCII.

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

// Compiled for every processor of the build's kind; a unit compiled for AVX2 that included this
// would emit copies of these inline functions in AVX2 code, and the linker could keep one of
// those for the whole program.
#ifdef __AVX2__
#error "a baseline vector header in code compiled for AVX2"
#endif

namespace tagmill::simd::sse2 {

struct Vector {
    static constexpr std::size_t Width = 16;
    using V = __m128i;
    static V set1(char c) { return _mm_set1_epi8(c); }
    static V load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void store(char* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V table(const char* p) { return load(p); }
    static V or_(V a, V b) { return _mm_or_si128(a, b); }
    static V and_(V a, V b) { return _mm_and_si128(a, b); }
    static V andNot(V a, V b) { return _mm_andnot_si128(b, a); }
    static V xor_(V a, V b) { return _mm_xor_si128(a, b); }
    static V eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V min(V a, V b) { return _mm_min_epu8(a, b); }
    static V subSat(V a, V b) { return _mm_subs_epu8(a, b); }
    static V add(V a, V b) { return _mm_add_epi8(a, b); }
    static V high(V v) { return and_(_mm_srli_epi16(v, 4), set1(0x0F)); }
    static V lookup(V table, V index) {
        alignas(16) unsigned char t[16], i[16], r[16];
        _mm_store_si128(reinterpret_cast<V*>(t), table);
        _mm_store_si128(reinterpret_cast<V*>(i), index);
        for (int k = 0; k < 16; ++k)
            r[k] = t[i[k] & 0x0F];
        return _mm_load_si128(reinterpret_cast<const V*>(r));
    }
    template <int N> static V before(V v, V previous) {
        return _mm_or_si128(_mm_slli_si128(v, N), _mm_srli_si128(previous, 16 - N));
    }
    static std::uint64_t mask(V v) { return std::uint32_t(_mm_movemask_epi8(v)); }
    static V narrow(V a, V b) {
        const V low = _mm_set1_epi16(0xFF);
        return _mm_packus_epi16(and_(a, low), and_(b, low));
    }
};

} // namespace tagmill::simd::sse2
