// Each scan of every implementation this processor runs, against the same question answered a
// byte at a time: one telling byte at every place of texts of every length around the vector
// widths, so that whole vectors, the tail after them and the edges between them are all met.

#include "simd/Implementation.h"
#include "simd/Near.h"
#include "simd/PortableVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tagmill::simd;

namespace {

constexpr std::size_t LongestText = 100;

// Plain text with c at `at`, padded with plain bytes beyond its end so that no scan that
// stays within the text's length can tell.
std::string textWith(std::size_t length, std::size_t at, char c) {
    std::string text(length, 'a');
    if (at < length)
        text[at] = c;
    return text;
}

template <typename Check> void forEveryText(const char* telling, Check check) {
    for (Implementation implementation : runnableImplementations())
        for (std::size_t length = 0; length <= LongestText; ++length)
            for (std::size_t at = 0; at <= length; ++at) // at == length: none at all
                for (const char* c = telling; *c != '\0'; ++c)
                    check(kernelsOf(implementation), textWith(length, at, *c), at);
}

TEST(ScanKernels, ByteSearchesFindTheOneByteWhereverItStands) {
    forEveryText("<\"\r\n", [](const Kernels& k, const std::string& text, std::size_t at) {
        const std::string_view view = text;
        const char c = at < text.size() ? text[at] : '<';
        for (std::size_t from : {std::size_t(0), at / 2, at, at + 1}) {
            if (from > text.size())
                continue;
            ASSERT_EQ(k.findByte(view, from, c), view.find(c, from)) << from << " " << text;
            const std::size_t lineBreak = view.find_first_of("\r\n", from);
            ASSERT_EQ(k.findLineBreak(view, from),
                      lineBreak == view.npos ? view.size() : lineBreak);
        }
        for (std::size_t begin : {std::size_t(0), at, at + 1})
            for (std::size_t end : {text.size(), at + 1, at}) {
                if (begin > end || end > text.size())
                    continue;
                const std::size_t last = view.substr(0, end).rfind(c);
                ASSERT_EQ(k.findLastByte(view, begin, end, c),
                          last == view.npos || last < begin ? view.npos : last)
                    << begin << " " << end << " " << text;
            }
    });
}

// The batch search, called until it has looked at every byte, against a byte-at-a-time list of
// the same positions: marks every k-th byte, from dense (a batch filled within one vector) to
// none, starting anywhere.
TEST(ScanKernels, BatchByteSearchFindsEveryByteInOrder) {
    constexpr std::size_t Capacity = 64;
    for (Implementation implementation : runnableImplementations())
        for (std::size_t length = 0; length <= 3 * LongestText; ++length)
            for (std::size_t every : {1, 2, 3, 7, 31, 64, 1000})
                for (std::size_t start : {std::size_t(0), std::size_t(1), length / 2, length}) {
                    std::string text(length, 'a');
                    std::vector<std::size_t> expected;
                    for (std::size_t i = 0; i < length; ++i)
                        if (i % every == every - 1) {
                            text[i] = '"';
                            if (i >= start)
                                expected.push_back(i);
                        }
                    std::vector<std::size_t> found;
                    std::size_t at[Capacity];
                    for (std::size_t from = start; from < length;) {
                        const std::size_t before = from;
                        const std::size_t count =
                            kernelsOf(implementation).findBytes(text, from, '"', at, Capacity);
                        ASSERT_TRUE(from > before || count > 0) << "no progress";
                        found.insert(found.end(), at, at + count);
                    }
                    ASSERT_EQ(found, expected) << nameOf(implementation) << " every " << every
                                               << " from " << start << " of " << length;
                }
}

TEST(ScanKernels, UnitSearchesFindTheOneUnitWhereverItStands) {
    for (Implementation implementation : runnableImplementations()) {
        const Kernels& k = kernelsOf(implementation);
        for (std::size_t length = 0; length <= LongestText / 2; ++length)
            for (std::size_t at = 0; at <= length; ++at)
                // A unit sharing one byte with a wanted one must not count.
                for (char16_t c : {u'<', u'\n', u'\r', u'\x3C00', u'\x0A0D', u'\xFF0D'}) {
                    std::u16string text(length, u'a');
                    if (at < length)
                        text[at] = c;
                    const std::u16string_view view = text;
                    const std::size_t lt = view.find(u'<');
                    ASSERT_EQ(k.findUnit(view, 0, u'<'), lt == view.npos ? length : lt);
                    const std::size_t lineBreak = view.find_first_of(u"\r\n");
                    ASSERT_EQ(k.findLineBreak16(view, 0),
                              lineBreak == view.npos ? length : lineBreak)
                        << nameOf(implementation) << " " << at << " of " << length;
                }
    }
}

TEST(ScanKernels, AsciiAndCsvChecksSeeTheOneByteWhereverItStands) {
    forEveryText(",\"\r\n\x80\xFF\x7F", [](const Kernels& k, const std::string& text, std::size_t) {
        bool ascii = true, csv = false;
        for (char c : text) {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            csv = csv || c == ',' || c == '"' || c == '\r' || c == '\n';
        }
        ASSERT_EQ(k.isAscii(text), ascii) << text;
        ASSERT_EQ(k.needsCsvQuotes(text), csv) << text;
    });
}

bool isJsonSpecial(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

TEST(ScanKernels, JsonScansStopAtTheOneSpecialByteWhereverItStands) {
    forEveryText("\"\\\x01\x1F\b\v\r\x7F\x20", [](const Kernels& k, const std::string& text,
                                                  std::size_t) {
        std::size_t plain = 0;
        std::size_t growth = 0;
        while (plain < text.size() && !isJsonSpecial(text[plain]))
            ++plain;
        for (char c : text)
            if (isJsonSpecial(c))
                growth +=
                    std::string_view("\"\\\b\t\n\f\r").find(c) != std::string_view::npos ? 1 : 5;
        ASSERT_EQ(k.findJsonSpecial(text.data(), text.data() + text.size()), text.data() + plain);
        ASSERT_EQ(k.jsonEscapeGrowth(text), growth) << text;
        // Copied up to the special byte, whatever the count asked and the bytes readable.
        for (std::size_t count : {text.size(), plain, plain / 2}) {
            std::string to(text.size() + 64, '#');
            const std::size_t copied = k.copyJsonPlain(to.data(), text.data(), count, text.size());
            ASSERT_EQ(copied, std::min(plain, count)) << text;
            ASSERT_EQ(to.substr(0, copied), text.substr(0, copied));
        }
    });
}

TEST(ScanKernels, LtSearchesFindOnlyTheFollowedLt) {
    std::array<bool, 256> follows{};
    follows['p'] = true;
    // "<price" probed on its "p" and its "e", any case.
    const PatternProbe price{5, 'p', 0x20, 'e', 0x20};
    for (Implementation implementation : runnableImplementations()) {
        const Kernels& k = kernelsOf(implementation);
        for (std::size_t length = 0; length <= LongestText; ++length)
            for (std::size_t at = 0; at <= length; ++at)
                for (std::string_view pattern : {"<price", "<PRICE", "<pricx", "<x"}) {
                    std::string text(length, 'a');
                    text += std::string(8, 'a');
                    text.replace(at, pattern.size(), pattern);
                    // Another "<" just before, followed as no probe says.
                    if (at > 0)
                        text[at - 1] = '<';
                    const std::string_view view = text;
                    // Found where it stands, or left to the caller's loop from i on.
                    auto expectFound = [&](std::size_t found, std::size_t i, bool matches) {
                        if (found != view.npos)
                            ASSERT_TRUE(matches && found == at) << found << " in " << text;
                        else
                            ASSERT_TRUE(!matches || at >= i) << i << " in " << text;
                    };
                    std::size_t i = 0;
                    const std::size_t lt = k.findFollowedLt(view, i, follows);
                    expectFound(lt, i, pattern[1] == 'p');
                    i = 0;
                    const std::size_t probed = k.findProbed(view, i, &price, 1, 5);
                    expectFound(probed, i, pattern.size() == 6 && pattern[5] != 'x');
                }
    }
}

// The inline looks near a place, with the build's own vector and with plain words, against the
// same question answered a byte at a time: what they leave to the caller, searched plainly, must
// give the same answer, for one telling byte at every place around every start.
template <typename Near> void checkNearScans() {
    std::array<bool, 256> follows{};
    follows['p'] = true;
    for (std::size_t length = 0; length <= LongestText; ++length)
        for (std::size_t at = 0; at <= length; ++at) {
            // A "<" followed by nothing the table lets through stands just before the one that is.
            std::string text = textWith(length, at, '<') + "p";
            if (at < length)
                text[at + 1] = 'p';
            if (at > 0)
                text[at - 1] = '<';
            const std::string_view view = std::string_view(text).substr(0, length);
            auto plainFollowedLt = [&](std::size_t from) {
                for (std::size_t k = from; k + 1 < view.size(); ++k)
                    if (view[k] == '<' && follows[static_cast<unsigned char>(view[k + 1])])
                        return k;
                return view.npos;
            };
            for (std::size_t from = 0; from <= length; ++from) {
                std::size_t i = from;
                const std::size_t found = Near::firstFollowedLt(view, i, follows);
                ASSERT_GE(i, from);
                ASSERT_EQ(found != view.npos ? found : plainFollowedLt(i), plainFollowedLt(from))
                    << from << " " << text;
                i = from;
                const std::size_t lt = Near::firstByte(view, i, '<');
                ASSERT_GE(i, from);
                ASSERT_EQ(lt != view.npos ? lt : view.find('<', i), view.find('<', from))
                    << from << " " << text;
                if (from + Near::Width <= length) {
                    std::uint64_t bits = 0;
                    for (std::size_t k = 0; k < Near::Width; ++k)
                        bits |= std::uint64_t(view[from + k] == '<') << k;
                    ASSERT_EQ(Near::equal(view.data() + from, '<'), bits) << from << " " << text;
                }
            }
            for (std::size_t begin = 0; begin <= length; ++begin)
                for (std::size_t end : {begin, at, at + 1, length}) {
                    if (end < begin || end > length)
                        continue;
                    const std::size_t wanted = view.substr(0, end).rfind('<');
                    const std::size_t expected =
                        wanted == view.npos || wanted < begin ? view.npos : wanted;
                    std::size_t left = end;
                    const std::size_t found = Near::lastByte(view, begin, left, '<');
                    ASSERT_LE(left, end);
                    const std::size_t rest = view.substr(0, left).rfind('<');
                    ASSERT_EQ(found != view.npos || left <= begin || rest < begin ? found : rest,
                              expected)
                        << begin << " " << end << " " << text;
                }
        }
}

// The inline look for the next byte JSON must escape, for each special byte and for the bytes
// beside them that are not special, at every place around every start.
template <typename Near> void checkNearJsonLooks() {
    for (const char c : {'"', '\\', '\x01', '\x1F', '\b', '\x20', '\x7F', '\x80'})
        for (std::size_t length = 0; length <= LongestText; ++length)
            for (std::size_t at = 0; at <= length; ++at) {
                const std::string text = textWith(length, at, c);
                const std::string_view view = text;
                auto plainSpecial = [&](std::size_t from) {
                    for (std::size_t k = from; k < view.size(); ++k)
                        if (isJsonSpecial(view[k]))
                            return k;
                    return view.npos;
                };
                for (std::size_t from = 0; from <= length; ++from) {
                    std::size_t i = from;
                    const std::size_t found = Near::firstJsonSpecial(view, i);
                    ASSERT_GE(i, from);
                    ASSERT_EQ(found != view.npos ? found : plainSpecial(i), plainSpecial(from))
                        << int(c) << " " << from << " " << text;
                    if (from + Near::Width <= length) {
                        std::uint64_t bits = 0;
                        for (std::size_t k = 0; k < Near::Width; ++k)
                            bits |= std::uint64_t(isJsonSpecial(view[from + k])) << k;
                        ASSERT_EQ(Near::jsonSpecials(view.data() + from), bits)
                            << int(c) << " " << from << " " << text;
                    }
                }
            }
}

TEST(ScanKernels, NearLooksLeaveTheRightPlaceToTheCaller) {
    checkNearScans<Near>();
    checkNearScans<NearScans<portable::Vector>>();
    checkNearJsonLooks<Near>();
    checkNearJsonLooks<NearScans<portable::Vector>>();
}

} // namespace
