// Every way a file's bytes become text must give the same text: decodeText, the two readers,
// the byte and UTF-16 searches of FileExtractor and ExtractValues over the readers' units. The
// cases are the edges of decoding, written byte by byte, with the text a person reads in them.

#include "engine/FileExtractor.h"
#include "engine/RandomCorpus.h"
#include "reference/ExtractValues.h"
#include "reference/Oracle.h"
#include "reference/ReferenceDecoder.h"
#include "reference/WholeFileReaders.h"
#include "textio/FileReaders.h"
#include "textio/TextEncoding.h"

#include <QRandomGenerator>

#include "TempFiles.h"

#include <gtest/gtest.h>

using namespace tagmill;
using namespace tagmill::test;

namespace {

// Not QString::fromUtf16, which takes a U+FEFF at the start for a byte-order mark and drops it.
QString qstring(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Bytes written in hexadecimal; spaces only group them.
QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

// ASCII text in units of `size` bytes, little- or big-endian.
QByteArray ascii(const char* text, int size, bool bigEndian) {
    // Each character fills one unit, with zero bytes around it: "<" at size 4 gives 3C 00 00 00
    // little-endian and 00 00 00 3C big-endian. Only one byte of each unit is set, so the text
    // must be ASCII. The loop ends at the terminating NUL, which adds no unit.
    QByteArray bytes;
    for (const char* p = text; *p != 0; ++p) {
        QByteArray unit(size, '\0');
        unit[bigEndian ? size - 1 : 0] = *p;
        bytes += unit;
    }
    return bytes;
}

// Shorthands for the four unit layouts the cases are written in. The UTF-8 cases need none, since
// ASCII text is already its own bytes.
QByteArray le16(const char* text) {
    return ascii(text, 2, false);
}
QByteArray be16(const char* text) {
    return ascii(text, 2, true);
}
QByteArray le32(const char* text) {
    return ascii(text, 4, false);
}
QByteArray be32(const char* text) {
    return ascii(text, 4, true);
}

// Byte-order marks as they stand at the head of a file. Le32Mark begins with the two bytes of
// Le16Mark, so a file starting FF FE 00 00 is read as UTF-32 LE: "UTF-32 LE mark only" expects no
// text rather than a UTF-16 NUL.
const QByteArray Utf8Mark = hex("EF BB BF");
const QByteArray Le16Mark = hex("FF FE");
const QByteArray Be16Mark = hex("FE FF");
const QByteArray Le32Mark = hex("FF FE 00 00");
const QByteArray Be32Mark = hex("00 00 FE FF");

// One hand-written file. The name labels failures through SCOPED_TRACE, file holds the bytes
// including any mark, and text is what every decoding path must give for them.
struct Case {
    const char* name;
    QByteArray file;
    std::u16string_view text;
};

// Each expected text counts its replacements by the rule of its group. For example, "UTF-16 LE
// high surrogate then one byte over" ends in 3D D8 41: D83D is a high surrogate with no low one
// after it, giving one U+FFFD, and 41 is half a unit, giving a second. No text holds a line break,
// which DecodeTextAndTheReaders relies on.
const Case Cases[] = {
    // UTF-32 units that are no code point: one U+FFFD each.
    {"UTF-32 LE above U+10FFFF", Le32Mark + le32("<v>") + hex("00 00 11 00") + le32("</v>"),
     u"<v>\uFFFD</v>"},
    {"UTF-32 BE above U+10FFFF", Be32Mark + be32("<v>") + hex("00 11 00 00") + be32("</v>"),
     u"<v>\uFFFD</v>"},
    {"UTF-32 LE FFFFFFFF", Le32Mark + le32("\"") + hex("FF FF FF FF") + le32("\""), u"\"\uFFFD\""},
    {"UTF-32 LE U+10FFFF stays", Le32Mark + le32("<v>") + hex("FF FF 10 00") + le32("</v>"),
     u"<v>\U0010FFFF</v>"},
    {"UTF-32 LE surrogate D800", Le32Mark + le32("<v>") + hex("00 D8 00 00") + le32("</v>"),
     u"<v>\uFFFD</v>"},
    {"UTF-32 BE surrogate DFFF", Be32Mark + be32("<v>") + hex("00 00 DF FF") + be32("</v>"),
     u"<v>\uFFFD</v>"},
    {"UTF-32 LE two surrogate units are no pair",
     Le32Mark + le32("<v>") + hex("3D D8 00 00  00 DE 00 00") + le32("</v>"),
     u"<v>\uFFFD\uFFFD</v>"},
    {"UTF-32 BE two surrogate units are no pair",
     Be32Mark + be32("<v>") + hex("00 00 D8 01  00 00 DC 00") + be32("</v>"),
     u"<v>\uFFFD\uFFFD</v>"},
    // A cut last unit: one U+FFFD.
    {"UTF-32 LE one byte over", Le32Mark + le32("<v>x</v>") + hex("41"), u"<v>x</v>\uFFFD"},
    {"UTF-32 LE two bytes over", Le32Mark + le32("<v>x</v>") + hex("41 00"), u"<v>x</v>\uFFFD"},
    {"UTF-32 BE three bytes over", Be32Mark + be32("<v>x</v>") + hex("00 00 00"),
     u"<v>x</v>\uFFFD"},
    {"UTF-32 LE mark and one byte", Le32Mark + hex("3C"), u"\uFFFD"},
    {"UTF-16 LE one byte over", Le16Mark + le16("<v>x</v>") + hex("41"), u"<v>x</v>\uFFFD"},
    {"UTF-16 BE one byte over", Be16Mark + be16("<v>x</v>") + hex("00"), u"<v>x</v>\uFFFD"},
    {"UTF-16 LE high surrogate then one byte over", Le16Mark + le16("<v>x</v>") + hex("3D D8 41"),
     u"<v>x</v>\uFFFD\uFFFD"},
    // Lone surrogates in UTF-16.
    {"UTF-16 LE lone high", Le16Mark + le16("<v>") + hex("3D D8") + le16("</v>"), u"<v>\uFFFD</v>"},
    {"UTF-16 LE lone low", Le16Mark + le16("\"") + hex("00 DE") + le16("\""), u"\"\uFFFD\""},
    {"UTF-16 BE lone high at the end", Be16Mark + be16("<v>") + hex("D8 3D"), u"<v>\uFFFD"},
    {"UTF-16 BE low before high", Be16Mark + be16("<v>") + hex("DE 00 D8 3D") + be16("</v>"),
     u"<v>\uFFFD\uFFFD</v>"},
    {"UTF-16 LE pair stays", Le16Mark + le16("<v>") + hex("3D D8 00 DE") + le16("</v>"),
     u"<v>\U0001F600</v>"},
    // High surrogates from DB00 on, the last of them split from their low ones in small pieces.
    {"UTF-16 LE pair with high DBFF stays",
     Le16Mark + le16("<v>") + hex("FF DB FD DF") + le16("</v>"), u"<v>\U0010FFFD</v>"},
    {"UTF-16 BE pair with high DB40 stays", Be16Mark + be16("\"") + hex("DB 40 DC 61") + be16("\""),
     u"\"\U000E0061\""},
    // Each edge of the surrogate ranges, in both byte orders.
    {"UTF-16 BE U+D7FF, the last unit before the surrogates, stays", Be16Mark + be16("<v>") + hex("D7 FF") + be16("</v>"),
     u"<v>\uD7FF</v>"},
    {"UTF-16 LE U+D7FF, the last unit before the surrogates, stays", Le16Mark + le16("<v>") + hex("FF D7") + le16("</v>"),
     u"<v>\uD7FF</v>"},
    {"UTF-16 BE U+E000, the first unit after them, stays", Be16Mark + be16("<v>") + hex("E0 00") + be16("</v>"),
     u"<v>\uE000</v>"},
    {"UTF-16 LE U+E000, the first unit after them, stays", Le16Mark + le16("<v>") + hex("00 E0") + le16("</v>"),
     u"<v>\uE000</v>"},
    {"UTF-16 BE U+FFFF stays", Be16Mark + be16("<v>") + hex("FF FF") + be16("</v>"),
     u"<v>\uFFFF</v>"},
    {"UTF-16 LE U+FFFF stays", Le16Mark + le16("<v>") + hex("FF FF") + le16("</v>"),
     u"<v>\uFFFF</v>"},
    {"UTF-16 BE D800 DC00 is U+10000", Be16Mark + be16("<v>") + hex("D8 00 DC 00") + be16("</v>"),
     u"<v>\U00010000</v>"},
    {"UTF-16 LE D800 DC00 is U+10000", Le16Mark + le16("<v>") + hex("00 D8 00 DC") + le16("</v>"),
     u"<v>\U00010000</v>"},
    {"UTF-16 BE DBFF DFFF is U+10FFFF", Be16Mark + be16("<v>") + hex("DB FF DF FF") + be16("</v>"),
     u"<v>\U0010FFFF</v>"},
    {"UTF-16 LE DBFF DFFF is U+10FFFF", Le16Mark + le16("<v>") + hex("FF DB FF DF") + le16("</v>"),
     u"<v>\U0010FFFF</v>"},
    {"UTF-16 BE D800 DFFF is U+103FF", Be16Mark + be16("<v>") + hex("D8 00 DF FF") + be16("</v>"),
     u"<v>\U000103FF</v>"},
    {"UTF-16 LE D800 DFFF is U+103FF", Le16Mark + le16("<v>") + hex("00 D8 FF DF") + le16("</v>"),
     u"<v>\U000103FF</v>"},
    {"UTF-16 BE lone D800, DBFF, DC00 and DFFF", Be16Mark + be16("<v>") + hex("D8 00 00 41 DB FF 00 41 DC 00 00 41 DF FF") + be16("</v>"),
     u"<v>\uFFFDA\uFFFDA\uFFFDA\uFFFD</v>"},
    {"UTF-16 LE lone D800, DBFF, DC00 and DFFF", Le16Mark + le16("<v>") + hex("00 D8 41 00 FF DB 41 00 00 DC 41 00 FF DF") + le16("</v>"),
     u"<v>\uFFFDA\uFFFDA\uFFFDA\uFFFD</v>"},
    {"UTF-16 BE high DBFF before U+E000", Be16Mark + be16("<v>") + hex("DB FF E0 00") + be16("</v>"),
     u"<v>\uFFFD\uE000</v>"},
    {"UTF-16 LE high DBFF before U+E000", Le16Mark + le16("<v>") + hex("FF DB 00 E0") + le16("</v>"),
     u"<v>\uFFFD\uE000</v>"},
    {"UTF-16 BE high D800 before U+D7FF", Be16Mark + be16("<v>") + hex("D8 00 D7 FF") + be16("</v>"),
     u"<v>\uFFFD\uD7FF</v>"},
    {"UTF-16 LE high D800 before U+D7FF", Le16Mark + le16("<v>") + hex("00 D8 FF D7") + le16("</v>"),
     u"<v>\uFFFD\uD7FF</v>"},
    // A second U+FEFF after the mark is text.
    {"UTF-8 second mark", Utf8Mark + hex("EF BB BF") + "<v>x</v>", u"\uFEFF<v>x</v>"},
    {"UTF-8 second mark, malformed later", Utf8Mark + hex("EF BB BF") + "<v>" + hex("FF") + "</v>",
     u"\uFEFF<v>\uFFFD</v>"},
    {"UTF-8 U+FEFF starting a malformed value", Utf8Mark + "<v>" + hex("EF BB BF FF") + "</v>",
     u"<v>\uFEFF\uFFFD</v>"},
    {"UTF-8 third mark", Utf8Mark + hex("EF BB BF EF BB BF") + "\"a\"", u"\uFEFF\uFEFF\"a\""},
    {"UTF-16 LE second mark", Le16Mark + hex("FF FE") + le16("<v>x</v>"), u"\uFEFF<v>x</v>"},
    {"UTF-16 BE second mark", Be16Mark + hex("FE FF") + be16("<v>x</v>"), u"\uFEFF<v>x</v>"},
    {"UTF-32 LE second mark", Le32Mark + hex("FF FE 00 00") + le32("<v>x</v>"), u"\uFEFF<v>x</v>"},
    {"UTF-32 BE second mark", Be32Mark + hex("00 00 FE FF") + be32("<v>x</v>"), u"\uFEFF<v>x</v>"},
    {"UTF-16 LE two marks only", Le16Mark + hex("FF FE"), u"\uFEFF"},
    {"no mark, U+FEFF later", "<v>x</v>" + hex("EF BB BF"), u"<v>x</v>\uFEFF"},
    // A mark alone is no text.
    {"UTF-8 mark only", Utf8Mark, u""},
    {"UTF-16 LE mark only", Le16Mark, u""},
    {"UTF-16 BE mark only", Be16Mark, u""},
    {"UTF-32 LE mark only", Le32Mark, u""},
    {"UTF-32 BE mark only", Be32Mark, u""},
    // Malformed UTF-8 after a mark: one U+FFFD a byte.
    {"UTF-8 cut sequence", Utf8Mark + "<v>" + hex("E2 82") + "</v>", u"<v>\uFFFD\uFFFD</v>"},
    {"UTF-8 encoded surrogate", Utf8Mark + "<v>" + hex("ED A0 80") + "</v>",
     u"<v>\uFFFD\uFFFD\uFFFD</v>"},
    {"UTF-8 above U+10FFFF", Utf8Mark + "<v>" + hex("F4 90 80 80") + "</v>",
     u"<v>\uFFFD\uFFFD\uFFFD\uFFFD</v>"},
    // Without a mark, malformed UTF-8 makes the whole file Windows-1252.
    {"Windows-1252 unassigned bytes", "<v>" + hex("81 8D 8F 90 9D") + "</v>",
     u"<v>\u0081\u008D\u008F\u0090\u009D</v>"},
    {"Windows-1252 0x80 to 0x9F edges", "\"" + hex("80 9F 8C") + "\" " + hex("E9 EF BB BF"),
     u"\"\u20AC\u0178\u0152\" \u00E9\u00EF\u00BB\u00BF"},
};

// A sink that gathers every value of every batch in order and counts the failures reported. The
// values are turned into text by referenceUtf8, so the comparison with the oracle goes through the
// reference and not the program's own decoder.
struct Collected : FileSink {
    QStringList found;
    int failures = 0;
    bool proceed() override { return true; }
    void values(ValueBatch&& b) override {
        for (std::size_t i = 0; i < b.count(); ++i)
            found.append(
                referenceUtf8(QByteArray(b.value(i).data(), qsizetype(b.value(i).size()))));
    }
    void failure(const QString&) override { ++failures; }
};

// The four options each case is extracted under. Each value list is compared with the oracle's, so
// no option needs an expectation of its own here.
const ExtractionOption Options[] = {ExtractionOption::TagAndValue, ExtractionOption::ValueOnly,
                                    ExtractionOption::WholeLine, ExtractionOption::Quoted};

QStringList viaReaders(ExtractionOption option, const QString& path, const QStringList& tags) {
    // WholeLine works on the file's lines, and every other option on its blocks. The units come
    // from the file on disk through the readers, not from the bytes held in memory.
    const QStringList units =
        option == ExtractionOption::WholeLine ? LoadFileLines(path) : LoadFileBlocks(path);
    QStringList values;
    // Values are gathered in the order ExtractValues reports them; the two later callbacks do
    // nothing here.
    ExtractValues(
        option, units, tags, [&](const QString& v) { values.append(v); }, [] {},
        [](const QString&) {});
    return values;
}

// The values, the same whatever the size of the pieces the file is read in.
QStringList viaFileExtractor(ExtractionOption option, const QByteArray& file,
                             const QStringList& tags) {
    // The default piece size gives the list the others must match. Pieces of 1 byte cut the file
    // at every offset, and pieces of 2, 3 and 5 bytes cut across marks, UTF-8 sequences, UTF-16
    // and UTF-32 units and surrogate pairs in further ways.
    Collected whole;
    FileExtractor(option, tags).extract(file, whole);
    for (std::size_t pieceSize : {1, 2, 3, 5}) {
        Collected pieces;
        FileExtractor(option, tags, pieceSize).extract(file, pieces);
        EXPECT_EQ(pieces.found, whole.found) << "pieces of " << pieceSize << " bytes";
    }
    return whole.found;
}

// A fixture whose write() puts bytes in a temporary file and returns its path, so the readers can
// be tested from disk.
class DecodingPaths : public TempFiles {};

// Checks the reference decoder against the hand-written texts. The random test below compares the
// program with the reference alone, so it rests on cases a person has checked.
TEST_F(DecodingPaths, ReferenceReadsTheHandWrittenBytes) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(referenceDecode(c.file), qstring(c.text));
    }
}

TEST_F(DecodingPaths, DecodeTextAndTheReaders) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const QString text = qstring(c.text);
        // The mark is read from the whole file, and its length is then cut off, so decodeText sees
        // only the bytes after it: 4 bytes for Le32Mark. The Windows-1252 cases show that a file
        // without a mark loses no bytes here.
        const TextEncoding encoding = encodingFromMark(c.file, c.file.size());
        EXPECT_EQ(decodeText(QByteArrayView(c.file).sliced(markLength(encoding)), encoding), text);
        // decodeFileText takes the bytes with their mark, while readFileText and the two loaders
        // go through the file on disk; all of them must agree with the one expected text.
        EXPECT_EQ(decodeFileText(c.file), text);
        const QString path = write(c.file);
        EXPECT_EQ(readFileText(path), text);
        // None of the texts holds a line break: one line, and one block.
        EXPECT_EQ(LoadFileLines(path), QStringList{text});
        EXPECT_EQ(LoadFileBlocks(path), QStringList{text});
    }
}

TEST_F(DecodingPaths, ExtractionGivesTheValuesOfTheText) {
    for (const Case& c : Cases) {
        const QString text = qstring(c.text);
        const QString path = write(c.file);
        // Each case runs with the tag as written, and with a list holding it in capitals plus an
        // empty tag. Whatever these tags match, the byte path and the reader path must give the
        // oracle's values for both lists.
        for (const QStringList& tags : {QStringList{"v"}, QStringList{"V", ""}}) {
            for (ExtractionOption option : Options) {
                SCOPED_TRACE(QString("%1, option %2, tag %3")
                                 .arg(c.name)
                                 .arg(int(option))
                                 .arg(tags[0])
                                 .toStdString());
                // The expectation comes from the decoded text, not the bytes. The extractor over
                // raw bytes and the readers over disk units are held to what the text alone says.
                const QStringList expected = oracleExtract(option, text, tags).values;
                EXPECT_EQ(viaFileExtractor(option, c.file, tags), expected);
                EXPECT_EQ(viaReaders(option, path, tags), expected);
            }
        }
    }
}

// The program's decoding equals the reference on bytes made of the values that matter most:
// marks, surrogates, UTF-8 leads and Windows-1252's upper half.
TEST(Decoding, AgreesWithTheReferenceOnRandomBytes) {
    // A fixed seed makes every run draw the same files, so a failure repeats. Each round builds
    // one file for each of the six marks, with 0 to 23 random bytes after the mark, for 120000
    // files in all.
    QRandomGenerator random(11);
    const char alphabet[] = {'a',    '<',    '\x00', '\x10', '\x11', '\x80', '\x81', '\x9D',
                             '\xA0', '\xBB', '\xBF', '\xC3', '\xD8', '\xDC', '\xDF', '\xE2',
                             '\xED', '\xEF', '\xF0', '\xF4', '\xFE', '\xFF'};
    // The empty mark leaves the random bytes to decide on their own. This includes files whose
    // first bytes happen to form a mark, and files that are malformed UTF-8 and so fall back to
    // Windows-1252.
    const QByteArray marks[] = {{}, Utf8Mark, Le16Mark, Be16Mark, Le32Mark, Be32Mark};
    for (int round = 0; round < 20000; ++round) {
        for (const QByteArray& mark : marks) {
            QByteArray file = mark;
            for (int i = 0, n = int(random.bounded(24)); i < n; ++i)
                file += alphabet[random.bounded(int(sizeof alphabet))];
            const TextEncoding encoding = encodingFromMark(file, file.size());
            // On a mismatch the message gives the file in spaced hex, the form Cases is written
            // in. ASSERT ends the test at the first mismatch instead of reporting thousands.
            ASSERT_EQ(decodeText(QByteArrayView(file).sliced(markLength(encoding)), encoding),
                      referenceDecode(file))
                << file.toHex(' ').constData();
        }
    }
}

// Tags and texts whose letters stand in the other case: the whole ASCII alphabet, and letters
// beyond U+FFFF, which are surrogate pairs in UTF-16.
struct FoldCase {
    const char* name;
    std::u16string_view tag;
    std::u16string_view text;
    // The values TagAndValue must give: the whole element from its opening tag to its closing one,
    // or none when the tag matches no letter.
    QStringList option1;
};

// The opening and closing tags may differ in case and still match, as in "Adlam", whose closing
// tag is the tag itself and whose opening one is the other case. Letters beyond U+FFFF take two
// UTF-16 units, which must be read together to find the letter's other case.
const FoldCase FoldCases[] = {
    {"small tag finds every capital letter",
     u"abcdefghijklmnopqrstuvwxyz",
     u"<ABCDEFGHIJKLMNOPQRSTUVWXYZ>g</abcdefghijklmnopqrstuvwxyz>",
     {qstring(u"<ABCDEFGHIJKLMNOPQRSTUVWXYZ>g</abcdefghijklmnopqrstuvwxyz>")}},
    {"capital non-ASCII tag finds every small letter",
     u"\u00c9ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     u"<\u00e9abcdefghijklmnopqrstuvwxyz>h</\u00c9abcdefghijklmnopqrstuvwxyz>",
     {qstring(u"<\u00e9abcdefghijklmnopqrstuvwxyz>h</\u00c9abcdefghijklmnopqrstuvwxyz>")}},
    {"capital tag finds small letter",
     u"\U00010400",
     u"<\U00010428>a</\U00010428>",
     {qstring(u"<\U00010428>a</\U00010428>")}},
    {"small tag finds capital letter",
     u"\U00010428",
     u"<\U00010400>b</\U00010400>",
     {qstring(u"<\U00010400>b</\U00010400>")}},
    {"mixed case pairs",
     u"x\U00010400y",
     u"<X\U00010428Y>c</x\U00010400y>",
     {qstring(u"<X\U00010428Y>c</x\U00010400y>")}},
    {"another letter is no match", u"\U00010400", u"<\U00010429>d</\U00010429>", {}},
    {"Adlam",
     u"\U0001E900",
     u"<\U0001E922>e</\U0001E900>",
     {qstring(u"<\U0001E922>e</\U0001E900>")}},
    {"Osage small tag",
     u"\U000104D8",
     u"<\U000104B0>f</\U000104D8>",
     {qstring(u"<\U000104B0>f</\U000104D8>")}},
};

// Each fold case is first checked against the oracle on the text. It is then encoded in six forms
// and run through the extractor and the readers under TagAndValue and WholeLine.
TEST_F(DecodingPaths, LettersMatchTheirOtherCase) {
    const FileForm forms[] = {FileForm::Utf8,    FileForm::Utf8Mark, FileForm::Utf16LE,
                              FileForm::Utf16BE, FileForm::Utf32LE,  FileForm::Utf32BE};
    for (const FoldCase& c : FoldCases) {
        // A single tag per case, so the expected values depend on that one tag and its other case.
        const QStringList tags{qstring(c.tag)};
        const QString text = qstring(c.text);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oracleExtract(ExtractionOption::TagAndValue, text, tags).values, c.option1);
        // WholeLine gives the whole text as its single line when the tag is found, and nothing
        // when it is not.
        const QStringList lines = c.option1.isEmpty() ? QStringList{} : QStringList{text};
        EXPECT_EQ(oracleExtract(ExtractionOption::WholeLine, text, tags).values, lines);
        for (FileForm form : forms) {
            SCOPED_TRACE(int(form));
            // The result of encodeAs is taken as present for every form. Each fold text is made of
            // whole code points, which UTF-8, UTF-16 and UTF-32 can all encode.
            const QByteArray file = *encodeAs(text, form);
            const QString path = write(file);
            EXPECT_EQ(viaFileExtractor(ExtractionOption::TagAndValue, file, tags), c.option1);
            EXPECT_EQ(viaReaders(ExtractionOption::TagAndValue, path, tags), c.option1);
            EXPECT_EQ(viaFileExtractor(ExtractionOption::WholeLine, file, tags), lines);
            EXPECT_EQ(viaReaders(ExtractionOption::WholeLine, path, tags), lines);
        }
    }
}

} // namespace
