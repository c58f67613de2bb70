#pragma once

// Looks at the few dozen bytes beside a known place, inline, with the vector every processor of
// the build's kind has: SSE2 on x86-64, NEON on ARM64, plain words elsewhere. In markup the next
// "<" and the last "<" before an element's end mostly stand that close, and a call into the
// chosen implementation would cost more than the look. Beyond them the caller goes on with the
// kernels. TAGMILL_SIMD leaves these alone: they use nothing the build does not assume.

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include "simd/Sse2Vector.h"
#elif defined(__ARM_NEON)
#include "simd/NeonVector.h"
#else
#include "simd/PortableVector.h"
#endif

namespace tagmill::simd {

template <typename Vec> struct NearScans {
    static constexpr std::size_t Width = Vec::Width;
    static_assert(Width == 16);
    static constexpr std::size_t Reach = 64;
    static constexpr auto npos = std::string_view::npos;

    /// A bit for each of the Width bytes at p that is c, the first byte lowest. Every build's
    /// own vector holds 16 bytes, so the bits fit 32, whose shifts cost less than 64.
    static std::uint32_t equal(const char* p, char c) {
        return std::uint32_t(Vec::mask(Vec::eq(Vec::load(p), Vec::set1(c))));
    }

    /// Whether the Width bytes at p are those of `key` wherever the bytes of `used` are 0xFF;
    /// the other bytes of `used` are 0 and those of `key` there 0 too.
    static bool sameWhereUsed(const char* p, const char* key, const char* used) {
        constexpr std::uint32_t All = (1u << Width) - 1;
        return Vec::mask(Vec::eq(Vec::and_(Vec::load(p), Vec::load(used)), Vec::load(key))) == All;
    }

    /// A bit for each of the Width bytes at p that JSON must escape: a control character, a
    /// quotation mark or a backslash.
    static std::uint32_t jsonSpecials(const char* p) {
        const auto v = Vec::load(p);
        const auto controls = Vec::eq(Vec::min(v, Vec::set1(0x1F)), v);
        const auto marks = Vec::or_(Vec::eq(v, Vec::set1('"')), Vec::eq(v, Vec::set1('\\')));
        return std::uint32_t(Vec::mask(Vec::or_(controls, marks)));
    }

    /// The first c from i on, among the next Reach bytes; npos when there is none, with i left
    /// at the first byte not looked at. Looks only at whole vectors.
    static std::size_t firstByte(std::string_view text, std::size_t& i, char c) {
        return firstMarked(text, i, [c](const char* p) { return equal(p, c); });
    }

    /// The first byte from i on that JSON must escape, as firstByte finds c.
    static std::size_t firstJsonSpecial(std::string_view text, std::size_t& i) {
        return firstMarked(text, i, jsonSpecials);
    }

    /// The first "<" from i on, among the next Reach bytes, whose next byte `follows` lets
    /// through; npos when there is none, with i left at the first byte not looked at. Looks only
    /// at whole vectors with a byte after them.
    static std::size_t firstFollowedLt(std::string_view text, std::size_t& i,
                                       const std::array<bool, 256>& follows) {
        const char* p = text.data();
        for (const std::size_t end = i + Reach; i < end && i + Width < text.size(); i += Width)
            for (auto mask = equal(p + i, '<'); mask != 0; mask &= mask - 1) {
                const std::size_t at = i + std::size_t(std::countr_zero(mask));
                if (follows[static_cast<unsigned char>(p[at + 1])])
                    return at;
            }
        return npos;
    }

    /// The last c in [begin, end), among the Reach bytes before end; npos when there is none,
    /// with end left at the last byte not looked at, at or before begin when all were. Reads
    /// the text before begin as well, so that a short stretch is one compare; looks only where
    /// a whole vector ends at end.
    static std::size_t lastByte(std::string_view text, std::size_t begin, std::size_t& end,
                                char c) {
        for (const std::size_t from = end; end > begin && end >= Width && from - end < Reach;
             end -= Width) {
            const std::size_t start = end - Width;
            auto mask = equal(text.data() + start, c);
            if (start < begin)
                mask &= ~0u << (begin - start); // bytes before the stretch
            if (mask != 0)
                return start + std::size_t(31 - std::countl_zero(mask));
        }
        return npos;
    }

private:
    // The first byte from i on, among the next Reach bytes, that `marks` gives a bit for.
    template <typename Marks>
    static std::size_t firstMarked(std::string_view text, std::size_t& i, Marks marks) {
        for (const std::size_t end = i + Reach; i < end && i + Width <= text.size(); i += Width)
            if (const auto mask = marks(text.data() + i); mask != 0)
                return i + std::size_t(std::countr_zero(mask));
        return npos;
    }
};

#if defined(__SSE2__)
using Near = NearScans<sse2::Vector>;
#elif defined(__ARM_NEON)
using Near = NearScans<neon::Vector>;
#else
using Near = NearScans<portable::Vector>;
#endif

} // namespace tagmill::simd
