#pragma once

#include "engine/TextSearch.h"
#include "simd/Implementation.h"
#include "simd/Near.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tagmill::detail {

/// Finds the places where one of a set of patterns, each starting with "<", may begin. Most "<"
/// of a document begin none of them, so for a few patterns each is probed many places at a
/// time on the character after its "<" and on its last character, as a single-pattern search
/// would; for more, each "<" is checked against a table of the byte after it. The places found
/// are candidates only: the caller compares them in full. The next "<" mostly stands within a
/// few dozen bytes, so those are looked at inline first.
template <typename Char> class PatternStarts;

template <> class PatternStarts<char> {
public:
    /// The patterns, folded.
    explicit PatternStarts(const std::vector<std::string_view>& patterns) {
        for (std::string_view pattern : patterns) {
            if (pattern.size() < 2) {
                m_everyLt = true;
                continue;
            }
            for (int b = 0; b < 256; ++b)
                if (foldUnit(char(b)) == pattern[1])
                    m_follows[std::size_t(b)] = true;
        }
        if (m_everyLt)
            m_follows.fill(true);
        else if (patterns.size() <= simd::MaxProbes)
            for (std::string_view pattern : patterns)
                m_probes.push_back(probeOf(pattern));
        for (const simd::PatternProbe& probe : m_probes)
            m_longestOffset = std::max(m_longestOffset, probe.lastOffset);
    }

    /// The first candidate at or after `from` in `text`; the text's length when there is none. A
    /// "<" near the end of the text counts whenever what follows it is not all there yet.
    std::size_t next(std::string_view text, std::size_t from) const {
        std::size_t i = from;
        std::size_t found;
        if (m_probes.empty()) {
            found = simd::Near::firstFollowedLt(text, i, m_follows);
            if (found == std::string_view::npos)
                found = m_kernels.findFollowedLt(text, i, m_follows);
        } else {
            found =
                m_kernels.findProbed(text, i, m_probes.data(), m_probes.size(), m_longestOffset);
        }
        if (found != std::string_view::npos)
            return found;
        for (; i < text.size(); ++i)
            if (text[i] == '<' && (i + 1 == text.size() || m_follows[std::uint8_t(text[i + 1])]))
                return i;
        return text.size();
    }

private:
    static simd::PatternProbe probeOf(std::string_view pattern) {
        auto foldBit = [](char c) { return char(c >= 'a' && c <= 'z' ? 0x20 : 0); };
        return {pattern.size() - 1, pattern[1], foldBit(pattern[1]), pattern.back(),
                foldBit(pattern.back())};
    }

    const simd::Kernels& m_kernels = simd::kernels();
    bool m_everyLt = false;
    std::array<bool, 256> m_follows{};
    std::vector<simd::PatternProbe> m_probes;
    std::size_t m_longestOffset = 1; // the furthest byte after a "<" that a probe looks at
};

template <> class PatternStarts<char16_t> {
public:
    explicit PatternStarts(const std::vector<std::u16string_view>&) {}

    std::size_t next(std::u16string_view text, std::size_t from) const {
        return simd::kernels().findUnit(text, from, u'<');
    }
};

} // namespace tagmill::detail
