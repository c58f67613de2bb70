#include "textio/Utf16Transcoder.h"

#include "simd/Implementation.h"

#include <cstring>

namespace tagmill {

namespace {

// After a unit beyond ASCII, this many are taken one by one before whole vectors are tried
// again: text in other scripts comes in runs.
constexpr std::size_t UnitsAlone = 16;

char16_t unitAt(const char* p) {
    return char16_t(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

bool isHigh(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLow(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

char* putUtf8(char* to, char32_t c) {
    if (c < 0x80) {
        *to++ = char(c);
    } else if (c < 0x800) {
        *to++ = char(0xC0 | c >> 6);
        *to++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *to++ = char(0xE0 | c >> 12);
        *to++ = char(0x80 | (c >> 6 & 0x3F));
        *to++ = char(0x80 | (c & 0x3F));
    } else {
        *to++ = char(0xF0 | c >> 18);
        *to++ = char(0x80 | (c >> 12 & 0x3F));
        *to++ = char(0x80 | (c >> 6 & 0x3F));
        *to++ = char(0x80 | (c & 0x3F));
    }
    return to;
}

// Writes the character of the units from i on, at most `end`, and moves i past them.
char* putCharacter(char* to, const char* units, std::size_t& i, std::size_t end) {
    const char16_t unit = unitAt(units + 2 * i++);
    if (isHigh(unit) && i < end && isLow(unitAt(units + 2 * i))) {
        const char16_t low = unitAt(units + 2 * i++);
        return putUtf8(to, 0x10000 + (char32_t(unit - 0xD800) << 10) + (low - 0xDC00));
    }
    return putUtf8(to, isHigh(unit) || isLow(unit) ? 0xFFFD : unit);
}

} // namespace

void Utf16Transcoder::append(std::string_view bytes, bool atEnd, PieceBuffer& out) {
    std::string_view all = bytes;
    if (!m_pending.empty()) {
        m_joined.assign(m_pending).append(bytes);
        m_pending.clear();
        all = m_joined;
    }
    std::size_t units = all.size() / 2;
    // A high surrogate waits for the low one that may follow.
    if (!atEnd && units > 0 && isHigh(unitAt(all.data() + 2 * (units - 1))))
        --units;
    // Each unit takes at most 3 bytes; a pair takes 4.
    char* const start = out.room(3 * units + 3);
    char* to = start;
    const simd::Kernels& kernels = simd::kernels();
    for (std::size_t i = 0; i < units;) {
        const std::size_t ascii = kernels.narrowAscii16(all.data() + 2 * i, units - i, to);
        to += ascii;
        i += ascii;
        for (const std::size_t alone = std::min(units, i + UnitsAlone); i < alone;)
            to = putCharacter(to, all.data(), i, units);
    }
    if (atEnd && all.size() % 2 != 0)
        to = putUtf8(to, 0xFFFD); // a cut last unit
    out.grow(std::size_t(to - start));
    if (!atEnd)
        m_pending.assign(all.substr(2 * units));
}

} // namespace tagmill
