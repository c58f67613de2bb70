#pragma once

// The kernels, written once over a vector type. Each implementation's file includes its vector
// type and then this header; everything here sits in an unnamed namespace, so that a build for
// one instruction set can never stand in for another's at link time. Avx2.cpp includes this
// where its functions are compiled for AVX2, so this header includes nothing that Avx2.cpp has
// not included before (see there).
//
// The vector type gives Width (16 or 32 bytes), its register type V, and set1, load, store,
// table (16 bytes in every lane), or_, and_, andNot (a & ~b), xor_, eq, min and subSat
// (unsigned), add, high (each byte's high nibble), lookup (a table indexed by nibbles), before<N>
// (the bytes moved on by N, the last N of the previous vector first), narrow (the low bytes of
// two vectors' 16-bit units in one) and mask (a bit per byte from its high bit, the first byte
// lowest).

#include "simd/Kernels.h"

#include <algorithm>
#include <cstring>

namespace tagmill::simd {
namespace {

constexpr auto npos = std::string_view::npos;

std::size_t firstBit(std::uint64_t mask) {
    return std::size_t(__builtin_ctzll(mask));
}

std::size_t lastBit(std::uint64_t mask) {
    return std::size_t(63 - __builtin_clzll(mask));
}

template <typename Vec> struct Generic {
    using V = typename Vec::V;
    static constexpr std::size_t Width = Vec::Width;

    static V load(const char* p) { return Vec::load(p); }
    static std::uint64_t equal(V v, V wanted) { return Vec::mask(Vec::eq(v, wanted)); }

    static std::size_t findByte(std::string_view text, std::size_t from, char c) {
        const V wanted = Vec::set1(c);
        const char* p = text.data();
        std::size_t i = from;
        for (; i + Width <= text.size(); i += Width)
            if (const auto mask = equal(load(p + i), wanted); mask != 0)
                return i + firstBit(mask);
        if (i >= text.size())
            return npos;
        if (text.size() >= Width) {
            // The last whole vector, without the bytes already looked at.
            const std::size_t start = text.size() - Width;
            const auto mask = equal(load(p + start), wanted) & (~0ull << (i - start));
            return mask != 0 ? start + firstBit(mask) : npos;
        }
        for (; i < text.size(); ++i)
            if (p[i] == c)
                return i;
        return npos;
    }

    static std::size_t findBytes(std::string_view text, std::size_t& from, char c, std::size_t* at,
                                 std::size_t capacity) {
        const V wanted = Vec::set1(c);
        const char* p = text.data();
        std::size_t count = 0;
        std::size_t i = from;
        // Each vector may add Width positions; stop while they still fit.
        for (; i + Width <= text.size() && capacity - count >= Width; i += Width)
            for (auto mask = equal(load(p + i), wanted); mask != 0; mask &= mask - 1)
                at[count++] = i + firstBit(mask);
        if (i + Width > text.size() && capacity - count >= Width)
            for (; i < text.size(); ++i)
                if (p[i] == c)
                    at[count++] = i;
        from = i;
        return count;
    }

    static std::size_t findLastByte(std::string_view text, std::size_t begin, std::size_t end,
                                    char c) {
        const V wanted = Vec::set1(c);
        const char* p = text.data();
        std::size_t e = end;
        for (; e >= begin + Width; e -= Width)
            if (const auto mask = equal(load(p + e - Width), wanted); mask != 0)
                return e - Width + lastBit(mask);
        if (e <= begin)
            return npos;
        if (e >= Width) {
            // The vector ending at e, without the bytes before the stretch.
            const std::size_t start = e - Width;
            const auto mask = equal(load(p + start), wanted) & (~0ull << (begin - start));
            return mask != 0 ? start + lastBit(mask) : npos;
        }
        while (e > begin)
            if (p[--e] == c)
                return e;
        return npos;
    }

    static std::size_t findLineBreak(std::string_view text, std::size_t from) {
        const V cr = Vec::set1('\r');
        const V lf = Vec::set1('\n');
        std::size_t i = from;
        for (; i + Width <= text.size(); i += Width) {
            const V v = load(text.data() + i);
            if (const auto mask = Vec::mask(Vec::or_(Vec::eq(v, cr), Vec::eq(v, lf))); mask != 0)
                return i + firstBit(mask);
        }
        for (; i < text.size(); ++i)
            if (text[i] == '\r' || text[i] == '\n')
                return i;
        return text.size();
    }

    // The first "<" at or after i, among whole vectors that the probes' bytes fit in (reach: the
    // vector width plus the furthest byte a probe looks at), that is followed as one of the
    // probes says. No branch on a vector's "<" alone: in markup every other vector holds one,
    // which would make such a branch a coin toss for the processor. Four vectors in a row
    // without a "<" are rarer than that in markup, and common in long text between tags or a
    // sparse file's zeros: those are passed over after one compare each. Written for a fixed
    // count of probes, so that the compiler keeps every probe's vectors in registers and
    // unrolls the loop over them.
    template <std::size_t Count>
    static std::size_t findProbesOf(std::string_view text, std::size_t& i,
                                    const PatternProbe* probes, std::size_t reach) {
        V second[Count], secondFold[Count], last[Count], lastFold[Count];
        for (std::size_t k = 0; k < Count; ++k) {
            second[k] = Vec::set1(probes[k].second);
            secondFold[k] = Vec::set1(probes[k].secondFold);
            last[k] = Vec::set1(probes[k].last);
            lastFold[k] = Vec::set1(probes[k].lastFold);
        }
        const V lt = Vec::set1('<');
        const char* p = text.data();
        // The "<" of the vector at `at` that a probe's bytes follow, given where its "<" are.
        auto probed = [&](std::size_t at, std::uint64_t lts) {
            const V after = load(p + at + 1);
            V any = Vec::and_(
                Vec::eq(Vec::or_(after, secondFold[0]), second[0]),
                Vec::eq(Vec::or_(load(p + at + probes[0].lastOffset), lastFold[0]), last[0]));
            for (std::size_t k = 1; k < Count; ++k)
                any = Vec::or_(any, Vec::and_(Vec::eq(Vec::or_(after, secondFold[k]), second[k]),
                                              Vec::eq(Vec::or_(load(p + at + probes[k].lastOffset),
                                                               lastFold[k]),
                                                      last[k])));
            return lts & Vec::mask(any);
        };
        constexpr std::size_t Vectors = 4;
        constexpr std::size_t Block = Vectors * Width;
        for (; i + Block - Width + reach <= text.size(); i += Block) {
            std::uint64_t lts[Vectors];
            std::uint64_t anyLt = 0;
            for (std::size_t v = 0; v < Vectors; ++v)
                anyLt |= lts[v] = equal(load(p + i + v * Width), lt);
            if (anyLt == 0)
                continue;
            for (std::size_t v = 0; v < Vectors; ++v)
                if (const auto mask = probed(i + v * Width, lts[v]); mask != 0)
                    return i + v * Width + firstBit(mask);
        }
        for (; i + reach <= text.size(); i += Width)
            if (const auto mask = probed(i, equal(load(p + i), lt)); mask != 0)
                return i + firstBit(mask);
        return npos;
    }

    static std::size_t findProbed(std::string_view text, std::size_t& i, const PatternProbe* probes,
                                  std::size_t count, std::size_t longestOffset) {
        static_assert(MaxProbes == 4);
        const std::size_t reach = Width + longestOffset;
        switch (count) {
        case 1:
            return findProbesOf<1>(text, i, probes, reach);
        case 2:
            return findProbesOf<2>(text, i, probes, reach);
        case 3:
            return findProbesOf<3>(text, i, probes, reach);
        default:
            return findProbesOf<4>(text, i, probes, reach);
        }
    }

    static std::size_t findFollowedLt(std::string_view text, std::size_t& i,
                                      const std::array<bool, 256>& follows) {
        const V lt = Vec::set1('<');
        const char* p = text.data();
        for (; i + Width + 1 <= text.size(); i += Width)
            for (auto mask = equal(load(p + i), lt); mask != 0; mask &= mask - 1) {
                const std::size_t at = i + firstBit(mask);
                if (follows[static_cast<unsigned char>(p[at + 1])])
                    return at;
            }
        return npos;
    }

    // A unit is its two bytes, low first: it is c where the low byte is c's low byte and the
    // byte after it c's high byte, at an even place.
    static std::uint64_t units(V v, V low, V high) {
        constexpr std::uint64_t Even = 0x5555555555555555ull;
        return equal(v, low) & equal(v, high) >> 1 & Even;
    }

    static std::size_t findUnit(std::u16string_view text, std::size_t from, char16_t c) {
        const V low = Vec::set1(char(c & 0xFF));
        const V high = Vec::set1(char(c >> 8));
        const char* p = reinterpret_cast<const char*>(text.data());
        std::size_t i = from;
        for (; i + Width / 2 <= text.size(); i += Width / 2)
            if (const auto mask = units(load(p + 2 * i), low, high); mask != 0)
                return i + firstBit(mask) / 2;
        // By pointer: an out-of-line copy of string_view's operator[] made in an AVX2 unit would
        // be one the linker could keep for every unit.
        for (const char16_t* unit = text.data(); i < text.size(); ++i)
            if (unit[i] == c)
                return i;
        return text.size();
    }

    static std::size_t findLineBreak16(std::u16string_view text, std::size_t from) {
        const V cr = Vec::set1('\r');
        const V lf = Vec::set1('\n');
        const V zero = Vec::set1(0);
        const char* p = reinterpret_cast<const char*>(text.data());
        std::size_t i = from;
        for (; i + Width / 2 <= text.size(); i += Width / 2) {
            const V v = load(p + 2 * i);
            if (const auto mask = units(v, cr, zero) | units(v, lf, zero); mask != 0)
                return i + firstBit(mask) / 2;
        }
        for (const char16_t* unit = text.data(); i < text.size(); ++i)
            if (unit[i] == u'\r' || unit[i] == u'\n')
                return i;
        return text.size();
    }

    static std::size_t narrowAscii16(const char* units, std::size_t count, char* out) {
        // A unit is ASCII when its low byte is below 0x80 and its high byte 0.
        unsigned char notAscii[Width];
        for (std::size_t k = 0; k < Width; k += 2)
            notAscii[k] = 0x80, notAscii[k + 1] = 0xFF;
        const V outside = load(reinterpret_cast<const char*>(notAscii));
        const V zero = Vec::set1(0);
        constexpr std::uint64_t All = Width == 64 ? ~0ull : (1ull << Width) - 1;
        std::size_t done = 0;
        for (; done + Width <= count; done += Width) {
            const V first = load(units + 2 * done);
            const V second = load(units + 2 * done + Width);
            if (equal(Vec::and_(Vec::or_(first, second), outside), zero) != All)
                break;
            Vec::store(out + done, Vec::narrow(first, second));
        }
        return done;
    }

    static bool isAscii(std::string_view bytes) {
        const char* p = bytes.data();
        std::size_t i = 0;
        for (; i + 4 * Width <= bytes.size(); i += 4 * Width) {
            const V any = Vec::or_(Vec::or_(load(p + i), load(p + i + Width)),
                                   Vec::or_(load(p + i + 2 * Width), load(p + i + 3 * Width)));
            if (Vec::mask(any) != 0)
                return false;
        }
        for (; i + Width <= bytes.size(); i += Width)
            if (Vec::mask(load(p + i)) != 0)
                return false;
        if (i < bytes.size() && bytes.size() >= Width)
            return Vec::mask(load(p + bytes.size() - Width)) == 0;
        for (; i < bytes.size(); ++i)
            if (static_cast<unsigned char>(p[i]) >= 0x80)
                return false;
        return true;
    }

    // 0xFF for each of the bytes that are control characters.
    static V controls(V v) { return Vec::eq(Vec::min(v, Vec::set1(0x1F)), v); }

    // 0xFF for each of the bytes that JSON must escape: control characters, the quote and the
    // backslash.
    static V jsonSpecials(V v, V control) {
        return Vec::or_(control, Vec::or_(Vec::eq(v, Vec::set1('"')), Vec::eq(v, Vec::set1('\\'))));
    }

    static bool isJsonSpecial(char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    }

    static std::size_t copyJsonPlain(char* to, const char* from, std::size_t count,
                                     std::size_t readable) {
        std::size_t done = 0;
        for (; done < count && done + Width <= readable; done += Width) {
            const V v = load(from + done);
            Vec::store(to + done, v);
            if (const auto mask = Vec::mask(jsonSpecials(v, controls(v))); mask != 0)
                return std::min(done + firstBit(mask), count);
        }
        for (; done < count && !isJsonSpecial(from[done]); ++done)
            to[done] = from[done];
        return std::min(done, count);
    }

    // For each byte, how many bytes its escape adds: 1 for the two-byte escapes of the quote,
    // the backslash, BS, TAB, LF, FF and CR, 5 for the "\u00xx" of other control characters, 0
    // for every other byte.
    static V escapeGrowth(V v) {
        const V control = controls(v);
        const V special = jsonSpecials(v, control);
        // BS to CR (8 to 13) but VT (11) are written with two bytes.
        const V fromBs = Vec::add(v, Vec::set1(-'\b'));
        const V bsToCr = Vec::eq(Vec::min(fromBs, Vec::set1(5)), fromBs);
        const V twoBytes = Vec::andNot(bsToCr, Vec::eq(v, Vec::set1('\v')));
        const V sixBytes = Vec::andNot(control, twoBytes);
        return Vec::or_(Vec::and_(special, Vec::set1(1)), Vec::and_(sixBytes, Vec::set1(4)));
    }

    // Special bytes come at places no processor can foresee, line breaks among the values above
    // all, so vectors are summed without a branch on what they hold.
    static std::size_t jsonEscapeGrowth(std::string_view text) {
        // Each byte adds at most 5 a vector, so 51 vectors' sums fit in a byte.
        constexpr std::size_t VectorsPerSum = 51;
        std::size_t growth = 0;
        std::size_t i = 0;
        while (i + Width <= text.size()) {
            V sums = Vec::set1(0);
            for (std::size_t n = 0; n < VectorsPerSum && i + Width <= text.size(); ++n, i += Width)
                sums = Vec::add(sums, escapeGrowth(load(text.data() + i)));
            unsigned char bytes[Width];
            Vec::store(reinterpret_cast<char*>(bytes), sums);
            for (unsigned char b : bytes)
                growth += b;
        }
        for (; i < text.size(); ++i)
            if (const char c = text[i]; isJsonSpecial(c))
                growth += c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' ||
                                  c == '\f' || c == '\r'
                              ? 1
                              : 5;
        return growth;
    }

    static const char* findJsonSpecial(const char* at, const char* end) {
        for (; end - at >= std::ptrdiff_t(Width); at += Width) {
            const V v = load(at);
            if (const auto mask = Vec::mask(jsonSpecials(v, controls(v))); mask != 0)
                return at + firstBit(mask);
        }
        while (at != end && !isJsonSpecial(*at))
            ++at;
        return at;
    }

    static bool needsCsvQuotes(std::string_view text) {
        const V comma = Vec::set1(',');
        const V quote = Vec::set1('"');
        const V cr = Vec::set1('\r');
        const V lf = Vec::set1('\n');
        std::size_t i = 0;
        for (; i + Width <= text.size(); i += Width) {
            const V v = load(text.data() + i);
            const V special = Vec::or_(Vec::or_(Vec::eq(v, comma), Vec::eq(v, quote)),
                                       Vec::or_(Vec::eq(v, cr), Vec::eq(v, lf)));
            if (Vec::mask(special) != 0)
                return true;
        }
        for (; i < text.size(); ++i)
            if (const char c = text[i]; c == ',' || c == '"' || c == '\r' || c == '\n')
                return true;
        return false;
    }

    static void apply(Operation operation, const char* a, const char* b, char* out) {
        for (std::size_t at = 0; at < 64; at += Width) {
            const V x = load(a + at);
            const V y = load(b + at);
            const V previous = load(at == 0 ? b + 64 - Width : a + at - Width);
            Vec::store(out + at, [&] {
                switch (operation) {
                case Operation::Copy:
                    return x;
                case Operation::Or:
                    return Vec::or_(x, y);
                case Operation::And:
                    return Vec::and_(x, y);
                case Operation::AndNot:
                    return Vec::andNot(x, y);
                case Operation::Xor:
                    return Vec::xor_(x, y);
                case Operation::Equal:
                    return Vec::eq(x, y);
                case Operation::Min:
                    return Vec::min(x, y);
                case Operation::SubSat:
                    return Vec::subSat(x, y);
                case Operation::Add:
                    return Vec::add(x, y);
                case Operation::High:
                    return Vec::high(x);
                case Operation::Lookup:
                    return Vec::lookup(Vec::table(b), Vec::and_(x, Vec::set1(0x0F)));
                case Operation::Before1:
                    return Vec::template before<1>(x, previous);
                case Operation::Before2:
                    return Vec::template before<2>(x, previous);
                case Operation::Before3:
                    return Vec::template before<3>(x, previous);
                case Operation::Broadcast:
                    return Vec::set1(a[0]);
                case Operation::Narrow:
                    break;
                }
                // The units of a, then of b, as one run of 128 bytes.
                char units[128];
                std::memcpy(units, a, 64);
                std::memcpy(units + 64, b, 64);
                return Vec::narrow(load(units + 2 * at), load(units + 2 * at + Width));
            }());
        }
    }

    static std::uint64_t highBits(const char* block) {
        std::uint64_t bits = 0;
        for (std::size_t at = 0; at < 64; at += Width)
            bits |= Vec::mask(load(block + at)) << at;
        return bits;
    }
};

// UTF-8 checked a vector at a time, by Keiser and Lemire's method: every ill-formed pair of
// bytes is found by three table lookups, on the previous byte's high and low nibbles and on this
// byte's high nibble, each giving the set of faults the pair may have; a fault is there when all
// three agree. Whether a byte must be the third or fourth of a sequence follows from the bytes
// two and three back.
namespace utf8 {
// One bit per fault of a pair of bytes (the previous byte, this one).
constexpr std::uint8_t TooShort = 1 << 0;     // a lead byte not followed by a continuation
constexpr std::uint8_t TooLong = 1 << 1;      // ASCII followed by a continuation
constexpr std::uint8_t Overlong3 = 1 << 2;    // E0 followed by 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;     // F4 followed by 90..BF, or F5..FF by 90..BF
constexpr std::uint8_t Surrogate = 1 << 4;    // ED followed by A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5;    // C0 or C1 followed by a continuation
constexpr std::uint8_t TooLarge1000 = 1 << 6; // F5..FF followed by 80..8F
constexpr std::uint8_t Overlong4 = 1 << 6;    // F0 followed by 80..8F
constexpr std::uint8_t TwoConts = 1 << 7;     // two continuations: a fault unless a lead is near
constexpr std::uint8_t Carry = TooShort | TooLong | TwoConts; // faults of any low nibble

constexpr std::uint8_t FirstHigh[16] = {
    // ASCII first
    TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
    // a continuation first
    TwoConts, TwoConts, TwoConts, TwoConts,
    // C0..CF, D0..DF, E0..EF, F0..FF first
    TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
    TooShort | TooLarge | TooLarge1000 | Overlong4};
constexpr std::uint8_t FirstLow[16] = {Carry | Overlong3 | Overlong2 | Overlong4, // x0
                                       Carry | Overlong2,                         // x1
                                       Carry,
                                       Carry,            // x2, x3
                                       Carry | TooLarge, // x4
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000 | Surrogate, // xD
                                       Carry | TooLarge | TooLarge1000,
                                       Carry | TooLarge | TooLarge1000};
constexpr std::uint8_t SecondHigh[16] = {
    // ASCII second
    TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
    // 80..8F, 90..9F, A0..AF, B0..BF second
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
    // a lead byte second
    TooShort, TooShort, TooShort, TooShort};
} // namespace utf8

template <typename Vec> class Utf8Checker {
    using V = typename Vec::V;
    static constexpr std::size_t Width = Vec::Width;

public:
    Utf8Checker() {
        // Above zero where a vector's last bytes begin a sequence they do not finish.
        unsigned char limits[Width];
        std::memset(limits, 0xFF, Width);
        limits[Width - 3] = 0xF0 - 1;
        limits[Width - 2] = 0xE0 - 1;
        limits[Width - 1] = 0xC0 - 1;
        m_unfinishedLimits = Vec::load(reinterpret_cast<const char*>(limits));
    }

    /// Vectors of ASCII alone, the last of them given: only what came before can be at fault.
    void addAscii(V last) {
        m_faults = Vec::or_(m_faults, m_unfinished);
        m_unfinished = m_zero;
        m_previous = last;
    }

    void add(V block) {
        if (Vec::mask(block) == 0) {
            m_faults = Vec::or_(m_faults, m_unfinished);
            m_unfinished = m_zero;
        } else {
            m_faults = Vec::or_(m_faults, faults(block));
            m_unfinished = Vec::subSat(block, m_unfinishedLimits);
        }
        m_previous = block;
    }

    bool valid() const {
        const V all = Vec::or_(m_faults, m_unfinished);
        return Vec::mask(Vec::eq(all, m_zero)) == (Width == 64 ? ~0ull : (1ull << Width) - 1);
    }

private:
    static V table(const std::uint8_t* bytes) {
        return Vec::table(reinterpret_cast<const char*>(bytes));
    }

    V faults(V block) const {
        const V first = Vec::template before<1>(block, m_previous);
        const V pairs =
            Vec::and_(Vec::and_(Vec::lookup(m_firstHigh, Vec::high(first)),
                                Vec::lookup(m_firstLow, Vec::and_(first, Vec::set1(0x0F)))),
                      Vec::lookup(m_secondHigh, Vec::high(block)));
        // E0 and above two back, F0 and above three back: this byte must continue a sequence.
        const V third =
            Vec::subSat(Vec::template before<2>(block, m_previous), Vec::set1(char(0xE0 - 0x80)));
        const V fourth =
            Vec::subSat(Vec::template before<3>(block, m_previous), Vec::set1(char(0xF0 - 0x80)));
        const V mustContinue = Vec::and_(Vec::or_(third, fourth), Vec::set1(char(0x80)));
        return Vec::xor_(mustContinue, pairs);
    }

    V m_firstHigh = table(utf8::FirstHigh);
    V m_firstLow = table(utf8::FirstLow);
    V m_secondHigh = table(utf8::SecondHigh);
    V m_unfinishedLimits;
    V m_zero = Vec::set1(0);
    V m_previous = m_zero;
    V m_faults = m_zero;
    V m_unfinished = m_zero;
};

template <typename Vec> bool isValidUtf8(std::string_view bytes) {
    using V = typename Vec::V;
    constexpr std::size_t Width = Vec::Width;
    Utf8Checker<Vec> checker;
    const char* p = bytes.data();
    std::size_t i = 0;
    // Markup is mostly ASCII: four vectors of it are passed over after one test.
    for (; bytes.size() - i >= 4 * Width; i += 4 * Width) {
        const V v[4] = {Vec::load(p + i), Vec::load(p + i + Width), Vec::load(p + i + 2 * Width),
                        Vec::load(p + i + 3 * Width)};
        if (Vec::mask(Vec::or_(Vec::or_(v[0], v[1]), Vec::or_(v[2], v[3]))) == 0) {
            checker.addAscii(v[3]);
        } else {
            for (const V& block : v)
                checker.add(block);
        }
    }
    for (; bytes.size() - i >= Width; i += Width)
        checker.add(Vec::load(p + i));
    if (i < bytes.size()) {
        char last[Width] = {}; // ASCII after the end
        std::memcpy(last, bytes.data() + i, bytes.size() - i);
        checker.add(Vec::load(last));
    }
    return checker.valid();
}

template <typename Vec> Kernels kernelsOver(Implementation implementation) {
    using G = Generic<Vec>;
    return {implementation,   G::findByte,         G::findBytes,       G::findLastByte,
            G::findLineBreak, G::findProbed,       G::findFollowedLt,  G::findLineBreak16,
            G::findUnit,      G::narrowAscii16,    isValidUtf8<Vec>,   G::isAscii,
            G::copyJsonPlain, G::jsonEscapeGrowth, G::findJsonSpecial, G::needsCsvQuotes,
            G::apply,         G::highBits};
}

} // namespace
} // namespace tagmill::simd
