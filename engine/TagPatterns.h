#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tagmill::detail {

/// What the searches look for to find a tag's elements, in the text's own code units.
template <typename Char> struct TagPatterns {
    std::basic_string<Char> opening; // "<" + tag, folded
    std::basic_string<Char> closing; // "</" + tag + ">", folded
};

/// The patterns of a tag for searching UTF-16 text.
TagPatterns<char16_t> wideTagPatterns(const QString& tag);

/// The patterns of a tag for searching bytes; none when the tag holds a non-ASCII character,
/// which only the UTF-16 search can compare case-insensitively.
std::optional<TagPatterns<char>> bytePatterns(const QString& tag);

} // namespace tagmill::detail
