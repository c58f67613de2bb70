/*
 * Tests the line splitter, the decoding of file bytes by their leading mark or their lack of one,
 * and the file-existence check, on files that the TempFiles fixture writes.
 */
#include "textio/FileReaders.h"
#include "textio/FileError.h"

#include <QStringEncoder>

#include "TempFiles.h"

#include <gtest/gtest.h>

using namespace tagmill;

namespace {

class FileReaders : public test::TempFiles {};

TEST_F(FileReaders, SplitLines) {
    EXPECT_EQ(SplitCrLfLines(""), QStringList{""});
    EXPECT_EQ(SplitCrLfLines("a"), QStringList{"a"});
    EXPECT_EQ(SplitCrLfLines("a\r\n"), QStringList{"a"});
    EXPECT_EQ(SplitCrLfLines("\r\n"), QStringList{""});
    // "\n" and "\r" each end a line when they stand alone, and "\r\n" counts as one break.
    EXPECT_EQ(SplitCrLfLines("a\n\rb"), (QStringList{"a", "", "b"}));
    // A break at the very end adds no empty line after it: two breaks give two lines, while ""
    // still gives one empty line.
    EXPECT_EQ(SplitCrLfLines("  <a>\r\n\r\n"), (QStringList{"  <a>", ""}));
}

TEST_F(FileReaders, TheMarkPicksTheEncodingAndIsNoText) {
    const QString text = QString::fromUtf8("<préis>€</préis>");
    auto encoded = [&](QStringConverter::Encoding e, const QByteArray& mark) {
        QStringEncoder encoder(e);
        return mark + QByteArray(encoder(text));
    };
    // The same text in six forms: without a mark, and with the UTF-8, UTF-16 and UTF-32 marks.
    // Decoding in memory and reading the written file must both give the text, with the mark left
    // out.
    const QByteArray files[] = {
        text.toUtf8(),
        encoded(QStringConverter::Utf8, "\xEF\xBB\xBF"),
        encoded(QStringConverter::Utf16LE, "\xFF\xFE"),
        encoded(QStringConverter::Utf16BE, "\xFE\xFF"),
        encoded(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\0\0", 4)),
        encoded(QStringConverter::Utf32BE, QByteArray("\0\0\xFE\xFF", 4)),
    };
    for (const QByteArray& bytes : files) {
        EXPECT_EQ(decodeFileText(bytes), text) << bytes.toHex().constData();
        EXPECT_EQ(readFileText(write(bytes)), text) << bytes.toHex().constData();
    }
    // After the mark, U+FEFF is text like any other.
    EXPECT_EQ(decodeFileText(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + 'a'),
              QString(QChar(0xFEFF)) + QLatin1Char('a'));
}

TEST_F(FileReaders, BytesWithoutAMarkAreUtf8OnlyWhenAllOfThemAre) {
    EXPECT_EQ(readFileText(write("caf\xC3\xA9")), QString::fromUtf8("café"));
    // The lone \xE9 is not valid UTF-8, so every byte becomes its own character, and C3 A9 reads
    // as "Ã©".
    EXPECT_EQ(readFileText(write("caf\xC3\xA9 \xE9")), QString::fromUtf8("cafÃ© é"));
    EXPECT_EQ(readFileText(write("")), QString());
}

TEST_F(FileReaders, MissingFileFailsAndFileExistsNeverDoes) {
    const QString missing = pathOf("missing.xml");
    // A missing file throws FileError, while FileExists just returns false, for an empty path too.
    EXPECT_THROW(readFileText(missing), FileError);
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(FileExists(write("x")));
}

} // namespace
