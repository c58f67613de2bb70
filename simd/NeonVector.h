#pragma once

// The vector operations for ARM64's NEON, which every ARM64 processor has: 16 bytes at a time.

#include <arm_neon.h>
#include <cstddef>
#include <cstdint>

// Compiled for every processor of the build's kind; a unit compiled for AVX2 that included this
// would emit copies of these inline functions in AVX2 code, and the linker could keep one of
// those for the whole program.
#ifdef __AVX2__
#error "a baseline vector header in code compiled for AVX2"
#endif

namespace tagmill::simd::neon {

struct Vector {
    static constexpr std::size_t Width = 16;
    using V = uint8x16_t;
    static V set1(char c) { return vdupq_n_u8(static_cast<unsigned char>(c)); }
    static V load(const char* p) { return vld1q_u8(reinterpret_cast<const unsigned char*>(p)); }
    static void store(char* p, V v) { vst1q_u8(reinterpret_cast<unsigned char*>(p), v); }
    static V table(const char* p) { return load(p); }
    static V or_(V a, V b) { return vorrq_u8(a, b); }
    static V and_(V a, V b) { return vandq_u8(a, b); }
    static V andNot(V a, V b) { return vbicq_u8(a, b); }
    static V xor_(V a, V b) { return veorq_u8(a, b); }
    static V eq(V a, V b) { return vceqq_u8(a, b); }
    static V min(V a, V b) { return vminq_u8(a, b); }
    static V subSat(V a, V b) { return vqsubq_u8(a, b); }
    static V add(V a, V b) { return vaddq_u8(a, b); }
    static V high(V v) { return vshrq_n_u8(v, 4); }
    static V lookup(V table, V index) { return vqtbl1q_u8(table, index); }
    template <int N> static V before(V v, V previous) { return vextq_u8(previous, v, 16 - N); }
    static V narrow(V a, V b) { return vuzp1q_u8(a, b); }
    // Each byte's high bit at its own place in a byte of 1, 2, 4 ... 128, then adjacent bytes
    // added in pairs three times: the low eight bytes' bits end in the first byte, the high
    // eight's in the second.
    static std::uint64_t mask(V v) {
        static constexpr unsigned char Bits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                   1, 2, 4, 8, 16, 32, 64, 128};
        const V bits = vandq_u8(vcltzq_s8(vreinterpretq_s8_u8(v)), vld1q_u8(Bits));
        uint8x8_t sum = vpadd_u8(vget_low_u8(bits), vget_high_u8(bits));
        sum = vpadd_u8(sum, sum);
        sum = vpadd_u8(sum, sum);
        return vget_lane_u16(vreinterpret_u16_u8(sum), 0);
    }
};

} // namespace tagmill::simd::neon
