// The vector operations for processors with AVX2: 32 bytes at a time, and their kernels, which
// run only where the processor has it.
//
// Only the functions defined below the target switch are compiled for AVX2. Everything included
// before it, the standard library's inline functions and templates among them, stays compiled
// for every processor of the build's kind, so any copy of them that this unit emits, and that the
// linker may keep for the whole program, is one that every processor runs. So every header goes
// above the switch, and the baseline vector types never come here at all (they refuse to).

#include "simd/Builds.h"
#include "simd/Kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace tagmill::simd::avx2 {

struct Vector {
    static constexpr std::size_t Width = 32;
    using V = __m256i;
    static V set1(char c) { return _mm256_set1_epi8(c); }
    static V load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void store(char* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V table(const char* p) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    static V and_(V a, V b) { return _mm256_and_si256(a, b); }
    static V andNot(V a, V b) { return _mm256_andnot_si256(b, a); }
    static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
    static V eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V min(V a, V b) { return _mm256_min_epu8(a, b); }
    static V subSat(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V add(V a, V b) { return _mm256_add_epi8(a, b); }
    static V high(V v) { return and_(_mm256_srli_epi16(v, 4), set1(0x0F)); }
    static V lookup(V table, V index) { return _mm256_shuffle_epi8(table, index); }
    template <int N> static V before(V v, V previous) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(previous, v, 0x21), 16 - N);
    }
    static std::uint64_t mask(V v) { return std::uint32_t(_mm256_movemask_epi8(v)); }
    // Packing works within each 128-bit lane, so the lanes' halves are put back in order.
    static V narrow(V a, V b) {
        const V low = _mm256_set1_epi16(0xFF);
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(and_(a, low), and_(b, low)), 0xD8);
    }
};

} // namespace tagmill::simd::avx2

#include "simd/GenericKernels.h"

const tagmill::simd::Kernels& tagmill::simd::avx2Kernels() {
    static const Kernels kernels = kernelsOver<avx2::Vector>(Implementation::Avx2);
    return kernels;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
