/*
 * Tests ResultsTable, the Qt item model behind the results list, and the ResultsSnapshot it hands
 * to writers. resetColumns chooses between a filename-and-results layout and a results-only one.
 * appendValues adds one row per value in one insertion, keeping the path, the value and an
 * unticked state. Ticks are set through setData on column 0. Values of any size are stored in
 * blocks and must come back whole. A snapshot taken from the table keeps its rows, ticks and
 * columns while the table changes, even when it is read on another thread.
 * QAbstractItemModelTester in Fatal mode checks the model's consistency through each call.
 */
#include "shell/ResultsTable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "../QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace tagmill;

namespace {

// Builds a ValueBatch in the order given, one future row per value.
ValueBatch batchOf(std::initializer_list<std::string_view> values) {
    ValueBatch batch;
    for (auto v : values)
        batch.append(v);
    return batch;
}

// A line read after a second byte-order mark starts with U+FEFF, which is part of the value.
TEST(ResultsTable, AValueKeepsTheUFeffItStartsWith) {
    struct Case {
        std::string_view utf8;
        std::u16string_view shown;
    };
    // EF BB BF is the UTF-8 form of U+FEFF. It must be kept at the start, twice in a row, and
    // after another character.
    const Case cases[] = {
        {"\xEF\xBB\xBF<v>", u"\uFEFF<v>"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF"},
        {"a\xEF\xBB\xBF", u"a\uFEFF"},
    };
    ResultsTable table;
    table.resetColumns(false);
    for (const Case& c : cases)
        table.appendValues("/data/a.xml", batchOf({c.utf8}));
    for (int row = 0; row < table.rowCount(); ++row) {
        const std::u16string_view shown = cases[row].shown;
        // The UTF-16 units of the expected text are viewed as QChar, since both are 16-bit units.
        EXPECT_EQ(table.data(table.index(row, 0), Qt::DisplayRole).toString(),
                  QString(reinterpret_cast<const QChar*>(shown.data()), qsizetype(shown.size())))
            << row;
    }
}

TEST(ResultsTable, ColumnLayouts) {
    ResultsTable table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.resetColumns(true);
    ASSERT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Filename");
    EXPECT_EQ(table.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Results");
    // Both layouts are 7000 twips wide in total: two columns of 3500 or one of 7000.
    EXPECT_EQ(table.columnWidthTwips(0), 3500);
    EXPECT_EQ(table.columnWidthTwips(1), 3500);
    table.resetColumns(false);
    ASSERT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Results");
    EXPECT_EQ(table.columnWidthTwips(0), 7000);
}

TEST(ResultsTable, RowsKeepPathValueAndAnUntickedCheckState) {
    ResultsTable table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.resetColumns(true);
    // Three values from one path give three rows; the empty value still makes a row, and the UTF-8
    // is decoded with its CR LF kept.
    table.appendValues("/data/a.xml", batchOf({"1", "", "caf\xC3\xA9\r\nx"}));
    table.appendValues("/data/b.xml", batchOf({"2"}));
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.data(table.index(0, 0), Qt::DisplayRole).toString(), "/data/a.xml");
    EXPECT_EQ(table.data(table.index(2, 1), Qt::DisplayRole).toString(),
              QString::fromUtf8("café\r\nx"));
    EXPECT_EQ(table.data(table.index(1, 1), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(table.path(3), "/data/b.xml");
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(table.data(table.index(row, 0), Qt::CheckStateRole), Qt::Unchecked);

    EXPECT_TRUE(table.setData(table.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(table.isChecked(2));
    EXPECT_FALSE(table.isChecked(1));
    // Only column 0 can be ticked; setData on the Results column is refused and returns false.
    EXPECT_FALSE(table.setData(table.index(2, 1), Qt::Checked, Qt::CheckStateRole));

    table.clearRows();
    EXPECT_EQ(table.rowCount(), 0);
    // clearRows removes the rows but keeps the column layout.
    EXPECT_EQ(table.columnCount(), 2);
}

TEST(ResultsTable, ValuesOnlyLayoutShowsTheValueInTheFirstColumn) {
    ResultsTable table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.resetColumns(false);
    table.appendValues("a.xml", batchOf({"v"}));
    EXPECT_EQ(table.data(table.index(0, 0), Qt::DisplayRole).toString(), "v");
    EXPECT_EQ(table.data(table.index(0, 0), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_TRUE(table.flags(table.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
}

TEST(ResultsTable, AppendingABatchIsOneInsertion) {
    ResultsTable table;
    table.resetColumns(false);
    // rowsInserted carries the parent, first and last row. Three values give rows 0 to 2 in one
    // signal, and the empty batch emits nothing.
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    table.appendValues("a.xml", batchOf({"1", "2", "3"}));
    table.appendValues("a.xml", ValueBatch());
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
}

// Values are kept in blocks of about a megabyte; every value must come back whole, whether it
// shares a block, starts a new one, or is larger than a block by itself.
TEST(ResultsTable, ValuesOfEverySizeComeBackWhole) {
    ResultsTable table;
    table.resetColumns(false);
    std::vector<std::string> expected;
    ValueBatch batch;
    for (int i = 0; i < 5000; ++i) {
        // Every value at i % 1000 == 999 is 3 << 20 = 3145728 bytes, larger than a block; the rest
        // hold 0 to 699 letters. The index is appended to each, so for example i = 1 gives "b1".
        const std::size_t size = i % 1000 == 999 ? 3u << 20 : std::size_t(i % 700);
        expected.push_back(std::string(size, char('a' + i % 26)) + std::to_string(i));
        batch.append(expected.back());
    }
    table.appendValues("big.xml", batch);
    ASSERT_EQ(table.rowCount(), 5000);
    for (int row = 0; row < 5000; ++row)
        ASSERT_EQ(table.value(row).toStdString(), expected[std::size_t(row)]) << row;
}

// Copies the cell into a std::string so mismatches print readably.
std::string cellText(const ResultsSnapshot& snapshot, qsizetype row, int column) {
    return std::string(snapshot.cell(row, column));
}

// A writer reads a snapshot while the window goes on: whatever happens to the table afterwards,
// the snapshot keeps the rows, ticks and columns it was taken with.
TEST(ResultsTable, ASnapshotKeepsTheTableAsItStood) {
    ResultsTable table;
    table.resetColumns(true);
    ValueBatch many;
    for (int i = 0; i < 40000; ++i) { // more than one chunk of rows
        std::string value = "v";
        value += std::to_string(i);
        many.append(value);
    }
    table.appendValues("/data/a.xml", many);
    table.setData(table.index(5, 0), Qt::Checked, Qt::CheckStateRole);

    // After the snapshot, the tick on row 5 is cleared, row 39999 is ticked and a row is appended;
    // the snapshot must see none of it.
    const ResultsSnapshot snapshot = table.snapshot();
    table.setData(table.index(5, 0), Qt::Unchecked, Qt::CheckStateRole);
    table.setData(table.index(39999, 0), Qt::Checked, Qt::CheckStateRole);
    table.appendValues("/data/b.xml", batchOf({"late"}));

    ASSERT_EQ(snapshot.rowCount(), 40000);
    ASSERT_EQ(snapshot.columnCount(), 2);
    EXPECT_EQ(snapshot.header(0), "Filename");
    EXPECT_EQ(snapshot.header(1), "Results");
    EXPECT_TRUE(snapshot.isTicked(5));
    EXPECT_FALSE(snapshot.isTicked(39999));
    EXPECT_EQ(cellText(snapshot, 39999, 0), "/data/a.xml");
    EXPECT_EQ(cellText(snapshot, 39999, 1), "v39999");
    EXPECT_FALSE(table.isChecked(5));
    EXPECT_TRUE(table.isChecked(39999));
    EXPECT_EQ(table.value(40000), "late");

    // Even a new column layout on the table leaves the snapshot's rows and second column in place.
    table.resetColumns(false);
    EXPECT_EQ(snapshot.rowCount(), 40000);
    EXPECT_EQ(cellText(snapshot, 0, 1), "v0");
}

// The same while another thread reads the snapshot: the values it reads never change under it.
// The table changes only once the reader has read it all, and the reader goes on until the
// table has been cleared, then reads it all once more.
TEST(ResultsTable, ASnapshotCanBeReadOnAnotherThreadWhileTheTableGrows) {
    ResultsTable table;
    table.resetColumns(false);
    ValueBatch first;
    for (int i = 0; i < 20000; ++i)
        first.append(std::to_string(i));
    table.appendValues("a.xml", first);

    const ResultsSnapshot snapshot = table.snapshot();
    // The latch keeps the table unchanged until the reader's first full pass ends; cleared, being
    // atomic, ends the reader's loop once the main thread has cleared the table.
    std::latch reading(1);
    std::atomic<bool> cleared = false;
    // same is written only by the reader and read after join, which orders the two threads'
    // access.
    bool same = true;
    std::thread reader([&] {
        const auto readAll = [&] {
            for (qsizetype row = 0; row < snapshot.rowCount(); ++row)
                same =
                    same && snapshot.cell(row, 0) == std::to_string(row) && !snapshot.isTicked(row);
        };
        readAll();
        reading.count_down();
        while (!cleared)
            readAll();
        readAll();
    });
    reading.wait();
    for (int i = 0; i < 200; ++i) {
        table.appendValues("b.xml", batchOf({"more", "rows"}));
        // i * 97 reaches 19303 at most, so every tick falls on a row the snapshot holds.
        table.setData(table.index(i * 97, 0), Qt::Checked, Qt::CheckStateRole);
    }
    table.clearRows();
    cleared = true;
    reader.join();
    EXPECT_TRUE(same);
}

} // namespace
