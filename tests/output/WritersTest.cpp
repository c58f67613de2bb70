/*
 * Checks the text writers byte for byte on small tables built through a RowStore: the aligned
 * report, the comma- and tab-delimited output, and the clipboard text. It then checks that the
 * streaming forms, CommaDelimitedLines and TextReport, end with the same bytes as the whole-table
 * writers, whatever batches the rows arrive in. Each writer takes a snapshot, a QIODevice and a
 * stop token, and returns whether it succeeded. Expected texts are literal, so every CRLF, TAB and
 * padding space counts.
 */
#include "output/ClipboardText.h"
#include "output/CommaDelimitedLines.h"
#include "output/TabDelimitedLine.h"
#include "output/TextReport.h"

#include "output/FinishedRows.h"
#include "QtPrinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace tagmill;
using test::finished;

namespace {

struct Row {
    const char* path;
    const char* value;
    bool ticked;
};

// Each row starts a file under its own path before its value is appended, so two rows with the
// same path are still two startFile calls.
ResultsSnapshot tableOf(bool withFilename, std::initializer_list<Row> rows) {
    RowStore store;
    for (const Row& row : rows) {
        store.startFile(row.path);
        store.append(row.value, row.ticked);
    }
    return {withFilename, store};
}

// The worked example: the unticked row holds the longest result.
ResultsSnapshot workedExample(bool withFilename) {
    return tableOf(
        withFilename,
        {{"a.xml", "12", true}, {"b.xml", "abcdefghij", false}, {"long_name.xml", "7", true}});
}

// The delimited example: a value holding a comma, in an unticked row.
ResultsSnapshot commaExample(bool withFilename) {
    return tableOf(withFilename,
                   {{"a.xml", "12", true}, {"b.xml", "x,y", false}, {"c.xml", "7", true}});
}

using Writer = std::function<bool(const ResultsSnapshot&, QIODevice&, std::stop_token)>;

// The default stop token can never be stopped, and the writer must succeed; the returned bytes are
// all that reached the buffer.
QByteArray written(const Writer& writer, const ResultsSnapshot& table) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer(table, buffer, {}));
    return buffer.data();
}

const Writer report = writeAlignedReport;
const Writer comma = writeCommaDelimited;
const Writer tab = writeTabDelimited;

struct WriterCase {
    const char* name;
    Writer writer;
    ResultsSnapshot table;
    QByteArray expected;
};

// In the report every column is padded to its widest cell over the header and all rows, ticked or
// not. Each cell ends in a TAB, each line ends in CRLF, and only ticked rows get a line. In the
// worked example the unticked "abcdefghij" makes the value column 10 wide, so "12" gets eight
// spaces. Widths are in UTF-16 units, so "é" takes one and the emoji two. In the special table the
// TAB and CRLF inside the first value count toward its width of 23, which is why "Results" gets 16
// spaces.
TEST(Writers, WriteTheirFormatsByteForByte) {
    const ResultsSnapshot emptyPair = tableOf(true, {});
    const ResultsSnapshot emptySingle = tableOf(false, {});
    const ResultsSnapshot untickedOnly =
        tableOf(true, {{"a.xml", "1", false}, {"a_much_longer_name.xml", "", false}});
    const ResultsSnapshot special = tableOf(
        true, {{"q.xml", "say \"hi\", then\tgo\r\nnext", true}, {"q.xml", "trailing  ", true}});
    // "é" is one unit though two bytes, "😀" two units and four bytes.
    const ResultsSnapshot wide = tableOf(
        false,
        {{"w.xml", "\xC3\xA9", true}, {"w.xml", "\xF0\x9F\x98\x80", true}, {"w.xml", "abc", true}});
    // The comma and tab writers, unlike the report, also write unticked rows, and quote nothing.
    // With two columns, the comma form has a header ending in a comma and lines without one. With
    // one column it has no header, and every line but the last ends in a comma:
    // "12,\r\nx,y,\r\n7\r\n". With file names the tab form writes only the names, on one line,
    // each followed by a TAB.
    const WriterCase cases[] = {
        {"report, worked example", report, workedExample(true),
         "Filename     \tResults   \t\r\n"
         "a.xml        \t12        \t\r\n"
         "long_name.xml\t7         \t\r\n"},
        {"report, one column", report, workedExample(false),
         "Results   \t\r\n12        \t\r\n7         \t\r\n"},
        {"report, no rows: the headers set the widths", report, emptyPair,
         "Filename\tResults\t\r\n"},
        {"report, nothing ticked: unticked rows still widen", report, untickedOnly,
         "Filename              \tResults\t\r\n"},
        {"report, cells written as they are", report, special,
         "Filename\tResults" + QByteArray(16, ' ') + "\t\r\n" +
             "q.xml   \tsay \"hi\", then\tgo\r\nnext\t\r\n" + "q.xml   \ttrailing  " +
             QByteArray(13, ' ') + "\t\r\n"},
        {"report, widths in UTF-16 units", report, wide,
         "Results\t\r\n\xC3\xA9      \t\r\n\xF0\x9F\x98\x80     \t\r\nabc    \t\r\n"},
        {"comma, worked example", comma, commaExample(true),
         "Filename,Results,\r\na.xml,12\r\nb.xml,x,y\r\nc.xml,7\r\n"},
        {"comma, one column: no header, no comma after the last row", comma, commaExample(false),
         "12,\r\nx,y,\r\n7\r\n"},
        {"comma, no rows, two columns", comma, emptyPair, "Filename,Results,\r\n"},
        {"comma, no rows, one column", comma, emptySingle, ""},
        {"comma, one row, one column", comma, tableOf(false, {{"a.xml", "v", false}}), "v\r\n"},
        {"comma, nothing quoted", comma, special,
         "Filename,Results,\r\nq.xml,say \"hi\", then\tgo\r\nnext\r\nq.xml,trailing  \r\n"},
        {"tab, file names only", tab, commaExample(true), "a.xml\tb.xml\tc.xml\t\r\n"},
        {"tab, one column", tab, commaExample(false), "12\tx,y\t7\t\r\n"},
        {"tab, no rows", tab, emptyPair, "\r\n"},
        {"tab, characters beyond the BMP", tab, wide, "\xC3\xA9\t\xF0\x9F\x98\x80\tabc\t\r\n"},
    };
    for (const WriterCase& c : cases)
        EXPECT_EQ(written(c.writer, c.table), c.expected) << c.name;
}

// The report lays out batches of rows side by side; the lines must still come whole and in
// order across batches and files, whatever rows are ticked.
TEST(Writers, ReportOfManyRowsKeepsEveryTickedLineInOrder) {
    RowStore store;
    std::vector<std::pair<std::string, std::string>> cells;
    for (int i = 0; i < 150000; ++i) {
        // Every seventh file gets "-long", so the path column, twelve characters wide, is wider
        // than most paths.
        if (i % 1000 == 0)
            store.startFile("file" + std::to_string(i / 1000) + (i % 7000 == 0 ? "-long" : ""));
        std::string value(std::size_t(i % 13), char('a' + i % 26));
        value += i % 11 == 0 ? "\xC3\xA9" : "";
        // A row is ticked unless i % 3 is 1, and only ticked rows are kept in cells as expected
        // lines.
        store.append(value, i % 3 != 1);
        if (i % 3 != 1)
            cells.emplace_back(std::string(store.currentPath()), value);
    }
    const ResultsSnapshot table(true, store);
    const std::size_t pathWidth = std::string("file149-long").size();
    // i % 13 reaches 12 letters, and "é" is added when i % 11 is 0, so some ticked value has
    // thirteen units.
    const std::size_t valueWidth = 13; // twelve letters and "é"
    QByteArray expected = "Filename" + QByteArray(int(pathWidth - 8), ' ') + "\tResults" +
                          QByteArray(int(valueWidth - 7), ' ') + "\t\r\n";
    for (const auto& [path, value] : cells) {
        // The pad uses the UTF-16 length, so a value ending in "é" gets one space fewer than its
        // byte count would suggest.
        const std::size_t length = QString::fromStdString(value).size();
        expected +=
            QByteArray::fromStdString(path) + QByteArray(int(pathWidth - path.size()), ' ') + "\t" +
            QByteArray::fromStdString(value) + QByteArray(int(valueWidth - length), ' ') + "\t\r\n";
    }
    EXPECT_TRUE(written(report, table) == expected); // megabytes: not worth printing
}

// A read-only buffer makes writing fail, and a stop requested beforehand fails even a writable
// buffer; each of the three writers must return false for both.
TEST(Writers, ReportAFailingDeviceAndAStop) {
    for (const Writer& writer : {report, comma, tab}) {
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        EXPECT_FALSE(writer(workedExample(true), readOnly, {}));

        std::stop_source stop;
        stop.request_stop();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_FALSE(writer(workedExample(true), buffer, stop.get_token()));
    }
}

// With one column, whether a line gets a comma depends on whether another row follows, so
// appendRow leaves each line open on its value. The next row closes it with ",\r\n", and
// finished(lines) ends the last line with CRLF alone.
TEST(Writers, CommaLinesStreamRowByRow) {
    CommaDelimitedLines lines(false);
    std::string out;
    for (std::string_view value : {"1", "2"}) {
        lines.appendRow(out, std::span(&value, 1));
        EXPECT_EQ(out.back(), value.back()) << "a line waits to learn whether it is the last";
    }
    EXPECT_EQ(out + finished(lines), "1,\r\n2\r\n");
}

// Copies the views' text into a ValueBatch, one value per row, in order.
ValueBatch batchOf(std::span<const std::string_view> values) {
    ValueBatch batch;
    for (const std::string_view value : values)
        batch.append(value);
    return batch;
}

// Rows that come a batch at a time must read exactly as rows streamed one by one: the comma
// ending a line of one column comes with the next row, and the first row of all has no line
// before it to end, however the rows were grouped.
TEST(Writers, CommaLinesInBatchesReadAsRowByRow) {
    const std::string_view entry = "b,c.xml";
    const std::vector<std::string_view> values{"1", "x,y", "", "say \"hi\"\r\n"};
    for (const bool withFilename : {false, true}) {
        for (std::size_t count = 0; count <= values.size(); ++count) {
            CommaDelimitedLines streamed(withFilename);
            std::string expected;
            streamed.appendHeader(expected);
            for (std::size_t r = 0; r < count; ++r) {
                const std::string_view cells[] = {entry, values[r]};
                streamed.appendRow(expected,
                                   withFilename ? std::span(cells) : std::span(cells + 1, 1));
            }
            expected += finished(streamed);
            // Bit r of the grouping starts a new batch before row r; batches without rows come
            // first, between and last.
            for (unsigned grouping = 0; grouping < (1u << count); ++grouping) {
                // With three rows and grouping 0b101 the batches are [], ["1", "x,y"], [], [""]
                // and []. Bit 0 opens a batch before "1", and row 1 always opens an empty batch
                // after it. Bit 2 then opens another before "", and the last empty batch comes
                // after the loop.
                std::vector<std::vector<std::string_view>> batches(1);
                for (std::size_t r = 0; r < count; ++r) {
                    if (grouping & (1u << r))
                        batches.emplace_back();
                    batches.back().push_back(values[r]);
                    if (r == 1)
                        batches.emplace_back();
                }
                batches.emplace_back();
                CommaDelimitedLines lines(withFilename);
                std::string written;
                lines.appendHeader(written);
                for (const auto& batch : batches)
                    lines.appendRows(written, entry, batchOf(batch));
                written += finished(lines);
                EXPECT_EQ(written, expected) << (withFilename ? 2 : 1) << " columns, " << count
                                             << " rows, grouping " << grouping;
            }
        }
    }
}

// A run's rows stream into the report, which keeps them until the last: its lines must be those
// the whole table gives, for values of every length a kept row's length takes one, two or three
// bytes for, characters beyond ASCII, files in several batches, and more rows than one thread
// lays out at once.
TEST(Writers, ReportOfStreamedRowsEqualsTheReportOfTheTable) {
    // Eight files are split across one to three batches each, with their 25 values dealt
    // round-robin. Every third file's values end in "é" and an emoji, and file 7 gets a longer
    // name to widen the path column.
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> files;
    const std::string wide = "\xC3\xA9\xF0\x9F\x98\x80"; // three UTF-16 units in six bytes
    for (int f = 0; f < 8; ++f) {
        std::vector<std::vector<std::string>> batches(std::size_t(1 + f % 3));
        for (int v = 0; v < 25; ++v) {
            // The lengths lie on either side of 127/128 and 16383/16384, where the test's opening
            // comment says a kept row's length needs one, two or three bytes.
            const std::size_t lengths[] = {0, 5, 127, 128, 300, 16383, 16384, 20000};
            const std::size_t length =
                v % 3 == 0 ? lengths[std::size_t((v / 3 + f) % 8)] : std::size_t(v % 9);
            std::string value(length, char('a' + v % 26));
            if (f % 3 == 0)
                value.append(wide);
            batches[std::size_t(v % int(batches.size()))].push_back(value);
        }
        std::string entry = std::to_string(f);
        entry.append(f == 7 ? "-longer.xml" : ".xml");
        files.push_back({entry, batches});
    }
    for (const bool withFilename : {false, true}) {
        RowStore store;
        TextReport streamed(withFilename);
        for (const auto& [entry, batches] : files) {
            store.startFile(entry);
            for (const auto& batch : batches) {
                std::string out;
                streamed.appendRows(
                    out, entry, batchOf(std::vector<std::string_view>(batch.begin(), batch.end())));
                // The report can pad only once the widest cell is known, so appendRows must write
                // nothing and keep every row until finished.
                EXPECT_TRUE(out.empty()) << "nothing before the last row";
                for (const std::string& value : batch)
                    store.append(value, true);
            }
        }
        const QByteArray whole = written(report, ResultsSnapshot(withFilename, store));
        // Without this size check, the comparison could pass on a table too small to need more
        // than one part of lines.
        ASSERT_GT(whole.size(), 1 << 20) << "more than one part of lines";
        // EXPECT_TRUE on == keeps a failure from printing megabytes.
        EXPECT_TRUE(finished(streamed) == whole.toStdString())
            << "with file names: " << withFilename;
    }
}

struct ClipboardCase {
    const char* name;
    ResultsSnapshot table;
    QString expected;
};

// The clipboard gets ticked rows only, with no header, and pads the file-name column to the widest
// ticked name. Each line drops trailing spaces from its last cell only, keeping the TAB before an
// emptied cell. Rows with none ticked give an empty text, while a table with no rows gives no
// value at all. A byte order mark starting the first cell stays as U+FEFF.
TEST(ClipboardText, LinesOfTickedRowsTrimmedAtTheEnd) {
    const ClipboardCase cases[] = {
        {"worked example: the header does not count", workedExample(true),
         "a.xml        \t12\r\nlong_name.xml\t7\r\n"},
        {"one column: no TAB, no fill", workedExample(false), "12\r\n7\r\n"},
        {"nothing ticked empties the clipboard", tableOf(true, {{"a.xml", "1", false}}), ""},
        {"a header longer than every cell does not widen", tableOf(true, {{"a", "1", true}}),
         "a\t1\r\n"},
        {"the last cell loses its spaces, others keep them",
         tableOf(true, {{"a ", "b  ", true}, {"c", "  ", true}}), "a \tb\r\nc \t\r\n"},
        {"an empty last cell leaves its TAB", tableOf(true, {{"a.xml", "", true}}), "a.xml\t\r\n"},
        {"an empty single cell leaves an empty line", tableOf(false, {{"a", "   ", true}}), "\r\n"},
        {"a mark that starts the first cell stays", tableOf(false, {{"a", "\xEF\xBB\xBFx", true}}),
         QString(QChar(0xFEFF)) + "x\r\n"},
        {"widths in UTF-16 units",
         tableOf(true, {{"\xF0\x9F\x98\x80", "x", true}, {"abc", "y", true}}),
         QString::fromUtf8("\xF0\x9F\x98\x80 \tx\r\nabc\ty\r\n")},
    };
    for (const ClipboardCase& c : cases) {
        const auto text = clipboardText(c.table);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, c.expected) << c.name;
    }
    EXPECT_FALSE(clipboardText(tableOf(true, {})).has_value())
        << "an empty table leaves the clipboard alone";
}

} // namespace
