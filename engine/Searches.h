#pragma once

// What the piece-by-piece searches (StreamSearches.h) share: the looks for one byte or unit
// near a place, and option 2's value within an element. Written over any run
// of code units. Positions are 0-based; a value is reported as (start, length) within the text.
// The sink decides what a value becomes:
//   void value(size_t start, size_t len) one value found
//   void failure(QString description)    an occurrence that yields no value

#include "engine/TextSearch.h"
#include "simd/Implementation.h"
#include "simd/Near.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

namespace tagmill::detail {

inline const QString NoEndOfOpeningTag =
    QStringLiteral("Invalid procedure call or argument: the opening tag has no '>' before its "
                   "closing tag");

/// Position of the last c in [begin, end); npos when there is none. Option 2 looks back over
/// each element's content, and what it looks for mostly stands a few bytes before the end: the
/// last few dozen are looked at inline, without a call.
inline std::size_t lastBetween(std::string_view text, std::size_t begin, std::size_t end, char c) {
    if (const std::size_t at = simd::Near::lastByte(text, begin, end, c);
        at != std::string_view::npos || end <= begin)
        return at;
    return simd::kernels().findLastByte(text, begin, end, c);
}
inline std::size_t lastBetween(std::u16string_view text, std::size_t begin, std::size_t end,
                               char16_t c) {
    while (end > begin)
        if (text[--end] == c)
            return end;
    return std::u16string_view::npos;
}

/// Position of the first c at or after `from`; npos when there is none. The opening tag's ">"
/// and the next quotation mark mostly stand a few bytes on: the next few dozen are looked at
/// inline, without a call.
inline std::size_t firstFrom(std::string_view text, std::size_t from, char c) {
    if (const std::size_t at = simd::Near::firstByte(text, from, c); at != std::string_view::npos)
        return at;
    return simd::kernels().findByte(text, from, c);
}
inline std::size_t firstFrom(std::u16string_view text, std::size_t from, char16_t c) {
    const std::size_t at = simd::kernels().findUnit(text, from, c);
    return at == text.size() ? std::u16string_view::npos : at;
}

/// Position of the last "</" in [begin, end) of the text; npos when there is none.
template <typename Char>
std::size_t lastEndTag(std::basic_string_view<Char> text, std::size_t begin, std::size_t end) {
    for (std::size_t lt, before = end;
         (lt = lastBetween(text, begin, before, Char('<'))) != text.npos; before = lt)
        if (lt + 1 < end && text[lt + 1] == Char('/'))
            return lt;
    return text.npos;
}

// Finds where option 2's value starts, `from`, when the content from `start` to `close` is at
// most 16 bytes and holds no "<": after its last ">", if any. False otherwise. Most contents are
// short text without markup, and are then looked at for both in one load.
inline bool shortContentWithoutMarkup(std::string_view text, std::size_t start, std::size_t close,
                                      std::size_t& from) {
    if (close - start > 16 || close < 16)
        return false;
    // The 16 bytes ending at close; the content is their last close - start.
    const char* last16 = text.data() + close - 16;
    const std::uint32_t content = 0xFFFF & ~0u << (16 - (close - start));
    if ((simd::Near::equal(last16, '<') & content) != 0)
        return false;
    const std::uint32_t gts = simd::Near::equal(last16, '>') & content;
    from = gts == 0 ? start : close - 16 + std::size_t(31 - std::countl_zero(gts)) + 1;
    return true;
}
inline bool shortContentWithoutMarkup(std::u16string_view, std::size_t, std::size_t, std::size_t&) {
    return false;
}

// Option 2's value: the element's content, or, when it holds child elements, the text between
// the last ">" before its last "</" and that "</". Without "<" in the content that is the text
// after its last ">", if any.
template <typename Char, typename Sink>
void deliverInnerValue(std::basic_string_view<Char> text, std::size_t open, std::size_t close,
                       Sink& sink) {
    constexpr auto npos = std::basic_string_view<Char>::npos;
    const std::size_t start = firstFrom(text, open, Char('>')) + 1;
    if (start > close) {
        sink.failure(NoEndOfOpeningTag);
        return;
    }
    std::size_t from = start;
    std::size_t end = close;
    if (!shortContentWithoutMarkup(text, start, close, from)) {
        const std::size_t lastEnd = lastEndTag(text, start, close);
        const bool hasInnerEnd = lastEnd != npos && lastEnd > start;
        if (hasInnerEnd)
            end = lastEnd;
        const std::size_t gt = lastBetween(text, start, hasInnerEnd ? end + 1 : close, Char('>'));
        from = gt == npos ? start : gt + 1;
    }
    sink.value(from, end - from);
}

inline bool isLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

} // namespace tagmill::detail
