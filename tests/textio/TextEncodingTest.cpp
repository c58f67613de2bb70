/*
 * Checks byte-order-mark detection, the decoding of unmarked and marked bytes, and the UTF-8
 * verdict that isValidUtf8 gives. Most tests walk a table of cases and add each input's bytes in
 * hex to a failure message, so the bad case can be seen. The last test compares isValidUtf8 with
 * Qt's own UTF-8 check on random byte strings.
 */
#include "textio/TextEncoding.h"
#include "textio/Utf8Check.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tagmill;

namespace {

TEST(TextEncoding, MarksInProbeOrder) {
    struct Case {
        QByteArray bytes;
        TextEncoding expected;
    };
    // The UTF-32LE mark starts with the UTF-16LE one. So FF FE 00 00 must read as UTF-32LE, while
    // FF FE 00, one byte short, stays UTF-16LE. A cut UTF-8 mark such as EF BB counts as no mark.
    const Case cases[] = {
        {QByteArray(), TextEncoding::Unmarked},
        {QByteArray("abc"), TextEncoding::Unmarked},
        {QByteArray("\xFF\xFE\x00\x00", 4), TextEncoding::Utf32LE},
        {QByteArray("\x00\x00\xFE\xFF", 4), TextEncoding::Utf32BE},
        {QByteArray("\xEF\xBB\xBF"), TextEncoding::Utf8},
        {QByteArray("\xEF\xBB"), TextEncoding::Unmarked},
        {QByteArray("\xFF\xFE"), TextEncoding::Utf16LE},
        {QByteArray("\xFF\xFE\x00", 3), TextEncoding::Utf16LE}, // too short for UTF-32
        {QByteArray("\xFE\xFF"), TextEncoding::Utf16BE},
        {QByteArray("\xFE"), TextEncoding::Unmarked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodingFromMark(c.bytes, c.bytes.size()), c.expected)
            << c.bytes.toHex().constData();
}

TEST(TextEncoding, NarrowIsUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(decodeUnmarked("caf\xC3\xA9"), QString::fromUtf8("café"));
    // E9 with no continuation byte makes the bytes invalid UTF-8, so all of them are read as
    // Windows-1252, where E9 is é and 80 is the euro sign.
    EXPECT_EQ(decodeUnmarked("caf\xE9 \x80"), QString::fromUtf8("café €"));
}

TEST(TextEncoding, MalformedSequencesBecomeReplacementCharacters) {
    const QString fffd(QChar::ReplacementCharacter);
    EXPECT_EQ(decodeText(QByteArray("a\xFF", 2), TextEncoding::Utf8), "a" + fffd);
    // Little-endian units D800, then 0061: a high surrogate with no low one becomes U+FFFD, and
    // the 'a' after it is kept.
    EXPECT_EQ(decodeText(QByteArray("\x00\xD8"
                                    "a\x00",
                                    4),
                         TextEncoding::Utf16LE),
              fffd + "a");
    EXPECT_EQ(decodeText(QByteArray("\xD8\x00\x00"
                                    "a",
                                    4),
                         TextEncoding::Utf16BE),
              fffd + "a");
    // Units D83D and DE00 form a surrogate pair, so they decode to the one character whose UTF-8
    // bytes are written out on the right.
    EXPECT_EQ(decodeText(QByteArray("\x3D\xD8\x00\xDE", 4), TextEncoding::Utf16LE),
              QString::fromUtf8("\xF0\x9F\x98\x80")); // a valid pair stays
}

TEST(Utf8Verdict, EdgesOfWellFormedUtf8) {
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    // The last case puts a stray E9 after twenty ASCII bytes, so a fault past a first run of plain
    // ASCII must still be found.
    const Case cases[] = {
        {"", true},
        {"plain ascii text that is longer than sixteen bytes", true},
        {"\xC3\xA9", true},
        {"\xC3", false},         // cut short
        {"\xC0\xAF", false},     // overlong
        {"\xE0\x80\xAF", false}, // overlong
        {"\xED\xA0\x80", false}, // surrogate
        {"\xEF\xBF\xBD", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {QByteArray(20, 'a') + "\xE9" + QByteArray(20, 'b'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes.toStdString()), c.valid) << c.bytes.toHex().constData();
}

TEST(Utf8Verdict, AgreesWithQtOnRandomBytes) {
    // A fixed seed makes every run draw the same strings, so a failure can be repeated.
    QRandomGenerator random(5);
    // The alphabet mixes ASCII, lead bytes, continuation bytes, surrogate and out-of-range leads,
    // and FF. Random strings from it are often almost valid UTF-8.
    const char alphabet[] = {'a',    '<',    '\x80', '\xBF', '\xC3', '\xA9', '\xE2', '\x82',
                             '\xAC', '\xED', '\xA0', '\xF0', '\x9F', '\xF4', '\x90', '\xFF'};
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        for (int i = 0, n = int(random.bounded(40)); i < n; ++i)
            bytes += alphabet[random.bounded(int(sizeof alphabet))];
        // ASSERT stops the test at the first string where the two checks disagree, rather than
        // reporting every failing round.
        ASSERT_EQ(isValidUtf8(bytes.toStdString()), QByteArrayView(bytes).isValidUtf8())
            << bytes.toHex().constData();
    }
}

} // namespace
