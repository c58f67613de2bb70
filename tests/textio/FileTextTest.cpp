/*
 * Tests FileText reading from a MemorySource: taking off the leading mark, reading piece by piece
 * until readBytes or readUnits returns false, deciding at the end whether an unmarked file is
 * UTF-8 throughout, and reading bytes again by position. CountedSource counts each readAt call, so
 * the tests can show when FileText goes back to the file. keepFrom drops what the caller no longer
 * needs, and a value outside ASCII may then need those bytes read again.
 */
#include "textio/FileText.h"

#include "textio/ByteSource.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace tagmill;

namespace {

// Bytes in memory that count how often they are read again by position.
class CountedSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    // Only reads by position are counted; the reads made in passing through MemorySource's other
    // paths are not.
    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
        ++readsAgain;
        return MemorySource::readAt(offset, into, size);
    }
    int readsAgain = 0;
};

std::string utf8Of(std::optional<std::string_view> value) {
    return value ? std::string(*value) : std::string("(undecided)");
}

void readToEnd(FileText& text) {
    while (text.readBytes()) {
    }
}

TEST(FileText, TheMarkIsTakenOffAndPicksTheForm) {
    const QByteArray utf8("\xEF\xBB\xBF<a>");
    MemorySource utf8Source(utf8);
    FileText text(2);
    text.open(utf8Source);
    EXPECT_EQ(text.encoding(), TextEncoding::Utf8);
    EXPECT_TRUE(text.hasBytes());
    readToEnd(text);
    EXPECT_EQ(text.bytes(), "<a>");

    const QByteArray utf16be("\xFE\xFF\0<\0a\0>", 8);
    MemorySource wideSource(utf16be);
    text.open(wideSource);
    // After a UTF-16 mark the text comes as units, so there are no bytes to read.
    EXPECT_FALSE(text.hasBytes());
    while (text.readUnits()) {
    }
    EXPECT_TRUE(text.units() == u"<a>");
}

TEST(FileText, AsciiValuesNeverHaveTheFileReadAgain) {
    const QByteArray file = QByteArray("<v>plain</v> caf\xE9 ") + QByteArray(100, ' ');
    CountedSource source(file);
    FileText text(4);
    text.open(source);
    while (text.readBytes()) {
        EXPECT_EQ(utf8Of(text.utf8("plain")), "plain");
        // Everything read so far is dropped, yet "plain" is still answered without a reread,
        // because ASCII is the same in every form decided.
        text.keepFrom(text.base() + text.bytes().size());
    }
    EXPECT_EQ(source.readsAgain, 0);
}

TEST(FileText, AValueBeyondAsciiWaitsForTheWholeFileWithoutAMark) {
    const QByteArray file = QByteArray("<v>caf\xC3\xA9</v>") + QByteArray(40, ' ') + "\xE9";
    CountedSource source(file);
    FileText text(4);
    text.open(source);
    text.readBytes();
    text.readBytes();
    // The search no longer needs the first bytes: they are read again to be checked.
    text.keepFrom(6);
    // Before the end the file's form is unknown, so no answer can be given yet.
    EXPECT_EQ(utf8Of(text.utf8("\xC3\xA9")), "(undecided)");
    EXPECT_EQ(source.readsAgain, 2);
    readToEnd(text);
    EXPECT_FALSE(text.isUtf8Throughout());
    // The final \xE9 makes the file not UTF-8, so each byte of C3 A9 is re-encoded on its own, as
    // C3 83 C2 A9.
    EXPECT_EQ(utf8Of(text.utf8("\xC3\xA9")), "\xC3\x83\xC2\xA9");
}

TEST(FileText, AUtf8FileWithoutAMarkIsKnownAtItsEnd) {
    const QByteArray file("<v>caf\xC3\xA9</v>");
    MemorySource source(file);
    FileText text(1 << 10);
    text.open(source);
    readToEnd(text);
    EXPECT_TRUE(text.isUtf8Throughout());
    EXPECT_EQ(utf8Of(text.utf8("caf\xC3\xA9")), "caf\xC3\xA9");
}

TEST(FileText, BytesAreReadAgainAtTheTextsPositions) {
    const QString words = QString::fromUtf8("h\xC3\xA9llo w\xC3\xB6rld");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray utf16File = "\xFF\xFE" + QByteArray(utf16(words));
    const QByteArray utf8File = "\xEF\xBB\xBF" + words.toUtf8();
    MemorySource wide(utf16File);
    MemorySource narrow(utf8File);
    for (MemorySource* source : {&wide, &narrow}) {
        FileText text(3);
        text.open(*source);
        readToEnd(text);
        EXPECT_EQ(text.bytes(), words.toStdString());
        // Positions count bytes of the UTF-8 text whatever the file's form: h is 0, é is 1–2 and
        // the space is 6, so [1, 7) is "éllo ".
        EXPECT_EQ(text.bytesBetween(1, 7), "\xC3\xA9llo ");
    }
}

} // namespace
