// UTF-16LE turned into UTF-8 piece by piece must equal the whole file decoded and written as
// UTF-8, for every implementation of the vector layer: surrogate pairs, lone surrogates and a
// cut last unit wherever the pieces split them, and a unit beyond ASCII at every place of the
// vectors that carry ASCII over whole.

#include "textio/Utf16Transcoder.h"
#include "textio/TextEncoding.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>

using namespace tagmill;

namespace {

QByteArray transcoded(const std::string& bytes, std::size_t piece) {
    Utf16Transcoder transcoder;
    PieceBuffer out;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        transcoder.append(std::string_view(bytes).substr(at, piece), false, out);
    transcoder.append({}, true, out);
    return QByteArray(out.view().data(), qsizetype(out.size()));
}

std::string units(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text)
        bytes += char(unit & 0xFF), bytes += char(unit >> 8);
    return bytes;
}

void expectAsDecoded(const std::string& bytes) {
    const QByteArray expected =
        decodeText(QByteArrayView(bytes.data(), qsizetype(bytes.size())), TextEncoding::Utf16LE)
            .toUtf8();
    for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7),
                              std::size_t(64), bytes.size() + 1})
        ASSERT_EQ(transcoded(bytes, piece), expected) << "pieces of " << piece;
}

TEST(Utf16Transcoder, SurrogatesAndCutUnitsReadAsTheWholeFileDecoded) {
    const std::u16string cases[] = {u"",
                                    u"<a>x</a>",
                                    u"\xD83D\xDE00",             // a pair
                                    u"a\xD83D",                  // a high one at the end
                                    u"\xDE00z",                  // a low one alone
                                    u"\xD83D\xD83D\xDE00",       // a high one, then a pair
                                    u"\xDE00\xD83D",             // the wrong order
                                    u"\x00E9\x4E2D\xFFFF\x0080", // two and three bytes
                                    u"\x0000\x007F",
                                    // The edges of the surrogate ranges.
                                    u"\xD7FF\xE000",
                                    u"\xD800\xDC00\xDBFF\xDFFF",
                                    u"\xDBFF\xE000",
                                    u"\xDC00\xDFFFz"};
    for (const std::u16string& text : cases) {
        expectAsDecoded(units(text));
        expectAsDecoded(units(text) + "x"); // a cut last unit
    }
}

TEST(Utf16Transcoder, AUnitBeyondAsciiIsSeenAtEveryPlace) {
    for (char16_t beyond : {u'\x0080', u'\x0100', u'\x3C00', u'\xD83D', u'\x00FF'})
        for (std::size_t length = 1; length <= 140; length += 3)
            for (std::size_t at = 0; at < length; ++at) {
                // Letters in turn, so that ASCII carried over in the wrong order shows.
                std::u16string text;
                for (std::size_t i = 0; i < length; ++i)
                    text += char16_t(u'a' + i % 26);
                text[at] = beyond;
                expectAsDecoded(units(text));
                if (::testing::Test::HasFatalFailure())
                    return;
            }
}

} // namespace
