/*
 * Tests the whole-file readers on temporary files from the TempFiles fixture: head reads, empty
 * and mark-only files, the block limit, line endings across encodings, decoding by mark, and a
 * missing file.
 */
#include "reference/WholeFileReaders.h"
#include "textio/FileError.h"

#include <QStringEncoder>

#include "TempFiles.h"

#include <gtest/gtest.h>

using namespace tagmill;

namespace {

class WholeFileReaders : public test::TempFiles {};

TEST_F(WholeFileReaders, HeadReadsOnlyTheStartButGivesTheWholeLength) {
    const QString path = write("<a>1</a><a>2</a>");
    QByteArray head;
    // 16 is the whole file's length although only four bytes are kept.
    EXPECT_EQ(readFileHead(path, 4, head), 16);
    EXPECT_EQ(head, "<a>1");
    EXPECT_EQ(readFileHead(path, 100, head), 16);
    EXPECT_EQ(head, "<a>1</a><a>2</a>");
}

TEST_F(WholeFileReaders, EmptyAndMarkOnlyFilesGiveOneEmptyString) {
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE")}) {
        const QString path = write(bytes);
        EXPECT_EQ(LoadFileBlocks(path), QStringList{QString()}) << bytes.toHex().constData();
        EXPECT_EQ(LoadFileLines(path), QStringList{QString()}) << bytes.toHex().constData();
    }
}

TEST_F(WholeFileReaders, BlocksHoldAtMost65536Characters) {
    const QString exact = write(QByteArray(BlockSize, 'a'));
    EXPECT_EQ(LoadFileBlocks(exact).size(), 1);
    // One character over the limit spills into a second block of one character.
    const QStringList two = LoadFileBlocks(write(QByteArray(BlockSize + 1, 'a')));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].size(), BlockSize);
    EXPECT_EQ(two[1], "a");
    // A file with a UTF-8 mark is one block however long.
    EXPECT_EQ(LoadFileBlocks(write("\xEF\xBB\xBF" + QByteArray(BlockSize * 2, 'b'))).size(), 1);
}

TEST_F(WholeFileReaders, LinesEndAtCrLfLfOrCrInEveryEncoding) {
    const QStringList expected{"one", "two", "", "three", "four"};
    // CR LF, LF and a lone CR each end one line; the empty line between two LFs is kept, and the
    // final CR LF adds none.
    const QByteArray narrow = "one\r\ntwo\n\nthree\rfour\r\n";
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray wide = "\xFF\xFE" + QByteArray(utf16(QString::fromLatin1(narrow)));
    for (const QByteArray& bytes : {narrow, "\xEF\xBB\xBF" + narrow, wide})
        EXPECT_EQ(LoadFileLines(write(bytes)), expected) << bytes.toHex().constData();
}

TEST_F(WholeFileReaders, EncodingsDecodeByTheirMark) {
    const QString text = QString::fromUtf8("<préis>€</préis>");
    auto encoded = [&](QStringConverter::Encoding e, const QByteArray& mark) {
        QStringEncoder encoder(e);
        return mark + QByteArray(encoder(text));
    };
    // Each file must decode to the same text; the last is not well-formed UTF-8, so it is read as
    // Windows-1252.
    const QByteArray files[] = {
        text.toUtf8(),
        encoded(QStringConverter::Utf16BE, "\xFE\xFF"),
        encoded(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\0\0", 4)),
        encoded(QStringConverter::Utf32BE, QByteArray("\0\0\xFE\xFF", 4)),
        QByteArray("<pr\xE9is>\x80</pr\xE9is>"), // Windows-1252
    };
    for (const QByteArray& bytes : files)
        EXPECT_EQ(LoadFileBlocks(write(bytes)), QStringList{text}) << bytes.toHex().constData();
}

TEST_F(WholeFileReaders, MissingFileFails) {
    const QString missing = pathOf("missing.xml");
    EXPECT_THROW(LoadFileBlocks(missing), FileError);
    EXPECT_THROW(LoadFileLines(missing), FileError);
}

} // namespace
