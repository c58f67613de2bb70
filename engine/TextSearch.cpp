/*
 * Folds UTF-16 text one unit at a time for case-insensitive comparison, and passes line-break
 * searches to the vector kernels. foldText keeps every position because each unit folds to exactly
 * one unit.
 */
#include "engine/TextSearch.h"

#include "simd/Implementation.h"

#include <QChar>

namespace tagmill::detail {

char16_t foldUnit(char16_t c) {
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    const auto folded = char16_t(QChar::toCaseFolded(char32_t(c)));
    // Refusing a fold that lands below 128 stops a non-ASCII character from ever matching an ASCII
    // byte pattern.
    return folded < 128 ? c : folded;
}

char16_t foldedUnitAt(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (!QChar::isSurrogate(c))
        return foldUnit(c);
    // A valid pair folds through its whole code point; each half then takes its own surrogate of
    // the folded point, so the two units stay where they were.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
        return QChar::highSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1])));
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(text[i - 1]))
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(text[i - 1], c)));
    return c; // a lone surrogate has no case
}

std::u16string foldText(std::u16string_view text) {
    std::u16string folded(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        folded[i] = foldedUnitAt(text, i);
    return folded;
}

std::size_t findLineBreak(std::string_view text, std::size_t from) {
    return simd::kernels().findLineBreak(text, from);
}

std::size_t findLineBreak(std::u16string_view text, std::size_t from) {
    return simd::kernels().findLineBreak16(text, from);
}

} // namespace tagmill::detail
