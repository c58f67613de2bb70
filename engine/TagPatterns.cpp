/*
 * Builds a tag's two search patterns, "<" plus the folded tag and "</" plus the folded tag plus
 * ">", as UTF-16 units or as bytes, so they match against text folded the same way.
 */
#include "engine/TagPatterns.h"

#include "engine/TextSearch.h"

namespace tagmill::detail {

namespace {

template <typename Char> TagPatterns<Char> patternsFrom(const std::basic_string<Char>& foldedTag) {
    const std::basic_string<Char> lt(1, Char('<'));
    return {lt + foldedTag, lt + Char('/') + foldedTag + Char('>')};
}

} // namespace

TagPatterns<char16_t> wideTagPatterns(const QString& tag) {
    return patternsFrom(
        foldText({reinterpret_cast<const char16_t*>(tag.utf16()), std::size_t(tag.size())}));
}

std::optional<TagPatterns<char>> bytePatterns(const QString& tag) {
    std::string folded;
    for (QChar c : tag) {
        // A unit of 128 or more gives no byte patterns at all, leaving the tag to the UTF-16
        // search.
        if (c.unicode() >= 128)
            return std::nullopt;
        folded += foldUnit(char(c.unicode()));
    }
    return patternsFrom(folded);
}

} // namespace tagmill::detail
