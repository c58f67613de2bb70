/*
 * Drives the main window's start-extracting button over a scripted desktop and checks what a run
 * leaves: the rows of the results table, the message boxes shown and the pointer. The fixture
 * writes input files under the program folder, reads the table back as Row values and waits by
 * pumping the event loop until "Done." is the last box shown. Two tests swap in message boxes that
 * run an event loop of their own while an error box is open, to count the rows that arrive under
 * it. Long runs over many generated files keep a run going while a test starts it again or closes
 * the window.
 */
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QTest>

using namespace tagmill;
using platform::Message;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::Pointer;

namespace {

// One table row as the tests compare it; with no file name column the path stays empty, so
// expected rows can be written without paths.
struct Row {
    QString path; // empty without the file name column
    QString value;
    bool operator==(const Row&) const = default;
};

// Lets googletest print a Row in a failed expectation as {path, value} rather than as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.path.toStdString() << ", " << row.value.toStdString() << "}";
}

// The box a run shows for plain notices: the window's title, an Ok button and no icon.
Message plainBox(const QString& text) {
    return {"Tagmill", text, MessageButtons::Ok, MessageIcon::None};
}

class StartExtractingTest : public MainWindowFixture {
protected:
    QString writeInput(const QString& name, const QByteArray& bytes) {
        return placeFile("input/" + name, bytes);
    }

    // Reads every row back; the path is taken only while the table has its file name column,
    // matching how expected rows are written.
    std::vector<Row> rows() const {
        const ResultsTable& table = m_window->results();
        std::vector<Row> rows;
        for (int row = 0; row < table.rowCount(); ++row)
            rows.push_back({table.withFilename() ? table.path(row) : QString(), table.value(row)});
        return rows;
    }

    // Pumps events for up to 20 seconds until the last box shown says "Done."; returns false on
    // timeout so that the caller's ASSERT_TRUE ends the test.
    bool waitForDone() {
        return QTest::qWaitFor(
            [&] {
                return !m_desktop.messages.shown.empty() &&
                       m_desktop.messages.shown.back().text == "Done.";
            },
            20000);
    }

    // Returns as soon as the run has delivered its first rows, long before it can end.
    void waitForFirstRows() {
        const QDeadlineTimer deadline(20000);
        // Rows reach the table through the event loop, so it must be pumped here or the count
        // never grows.
        while (m_window->results().rowCount() == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents();
        ASSERT_GT(m_window->results().rowCount(), 0);
        // Neither "Done." nor an error box has been shown yet, so the run has not ended.
        ASSERT_TRUE(m_desktop.messages.shown.empty()) << "the run is still going";
    }

    // Files with many values, so that a run is still going when the test acts.
    QStringList manyFiles(int files, int valuesEach) {
        QStringList paths;
        for (int f = 0; f < files; ++f) {
            QByteArray bytes;
            for (int v = 0; v < valuesEach; ++v)
                bytes += "<v>" + QByteArray::number(f) + "." + QByteArray::number(v) + "</v>\n";
            paths << writeInput(QString("f%1.xml").arg(f), bytes);
        }
        return paths;
    }
};

// With no tags the tag message wins, whether or not files are listed; each case must leave the
// earlier row and the arrow pointer and show exactly one box.
TEST_F(StartExtractingTest, PreconditionsLeaveEverythingAsItIs) {
    const struct {
        QStringList files;
        QStringList tags;
        QString message;
    } cases[] = {
        {{}, {}, "You forgot to input tag"},
        {{"a.xml"}, {}, "You forgot to input tag"},
        {{}, {"td"}, "No files added."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MainWindow& window = open();
        window.fileList().append(c.files);
        window.tagList().append(c.tags);
        // A row placed before the click shows that a refused start does not clear the table.
        ValueBatch earlier;
        earlier.append("earlier");
        window.results().appendValues("old.xml", earlier);
        m_desktop.messages.shown.clear();
        click("startExtracting");
        // A short wait gives a wrongly started run time to show a box or add rows.
        QTest::qWait(50);
        ASSERT_EQ(m_desktop.messages.shown.size(), 1u);
        EXPECT_EQ(m_desktop.messages.shown[0], plainBox(c.message));
        EXPECT_EQ(rows(), std::vector<Row>({{"", "earlier"}}));
        EXPECT_EQ(window.pointer(), Pointer::Arrow);
    }
}

// The file list is a, empty, b, a: rows come file by file in list order, and within a file tag by
// tag, all price values before any name value. The empty file adds nothing, spaces inside a tag
// are kept, and the CRLF line break is not part of a whole line, so a's first line appears once
// for price and again for name.
TEST_F(StartExtractingTest, RowsForEveryValueThenDone) {
    const QString a = writeInput("a.xml", "<price>1</price><name>x</name>\r\n<price> 2 </price>");
    const QString empty = writeInput("empty.xml", "");
    const QString b = writeInput("b.xml", "<item id=\"7\" note=\"\"><price>3</price></item> \"");
    const struct {
        const char* option;
        bool withFilename;
        std::vector<Row> rows;
    } cases[] = {
        {"valueOnlyOption",
         true,
         {{a, "1"}, {a, " 2 "}, {a, "x"}, {b, "3"}, {a, "1"}, {a, " 2 "}, {a, "x"}}},
        {"tagAndValueOption",
         false,
         {{"", "<price>1</price>"},
          {"", "<price> 2 </price>"},
          {"", "<name>x</name>"},
          {"", "<price>3</price>"},
          {"", "<price>1</price>"},
          {"", "<price> 2 </price>"},
          {"", "<name>x</name>"}}},
        {"wholeLineOption",
         false,
         {{"", "<price>1</price><name>x</name>"},
          {"", "<price> 2 </price>"},
          {"", "<price>1</price><name>x</name>"},
          {"", "<item id=\"7\" note=\"\"><price>3</price></item> \""},
          {"", "<price>1</price><name>x</name>"},
          {"", "<price> 2 </price>"},
          {"", "<price>1</price><name>x</name>"}}},
        // The tags play no part; the last mark has no partner.
        {"quotedOption", true, {{b, "7"}, {b, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        m_desktop.messages.shown.clear();
        m_desktop.pointers.shown.clear();
        MainWindow& window = open();
        window.fileList().append({a, empty, b, a});
        window.tagList().append({"price", "name"});
        click(c.option);
        // A click flips the check box, so it is clicked only when its state differs from the
        // case's.
        if (control<QCheckBox>("includeFileName").isChecked() != c.withFilename)
            click("includeFileName");
        click("startExtracting");
        ASSERT_TRUE(waitForDone());
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(window.results().columnCount(), c.withFilename ? 2 : 1);
        EXPECT_EQ(m_desktop.messages.shown, std::vector<Message>({plainBox("Done.")}));
        // Exactly one busy pointer and one arrow per run, the arrow coming after the last row.
        EXPECT_EQ(m_desktop.pointers.shown, std::vector<Pointer>({Pointer::Busy, Pointer::Arrow}));
        for (int row = 0; row < window.results().rowCount(); ++row)
            EXPECT_FALSE(window.results().isChecked(row));
    }
}

// The missing file, third from the end of nothing, gives one error box with the path and the
// system's reason, and the run goes on to b: both readable files give rows.
TEST_F(StartExtractingTest, FileThatCannotBeReadIsReportedAndTheRunGoesOn) {
    const QString a = writeInput("a.xml", "<v>1</v>");
    const QString missing = m_programFolder.filePath("input/missing.xml");
    const QString b = writeInput("b.xml", "<v>2</v>");
    MainWindow& window = open();
    window.fileList().append({a, missing, b});
    window.tagList().append({"v"});
    click("valueOnlyOption");
    click("startExtracting");
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(rows(), std::vector<Row>({{"", "1"}, {"", "2"}}));
    ASSERT_EQ(m_desktop.messages.shown.size(), 2u);
    EXPECT_EQ(m_desktop.messages.shown[0],
              Message({"Application Error",
                       missing + ": No such file or directory\r\nin "
                                 "Gleaner2021/08/31.Form1.PushButton7_Click at line 112\r\rPlease "
                                 "email screenshot of this message to support@veldcraft.example",
                       MessageButtons::Ok, MessageIcon::Exclamation}));
    EXPECT_EQ(window.pointer(), Pointer::Arrow);
}

// Shows error boxes the way the real one does, with an event loop of its own, and notes how
// many rows the table had when it opened and when it closed.
class ModalErrorBoxes : public platform::FakeMessageBoxes {
public:
    // Holds a reference to the caller's pointer, so the window that takes these boxes can be built
    // first and the table set afterwards; it must be set before any error box opens.
    explicit ModalErrorBoxes(const ResultsTable*& table) : m_table(table) {}

    platform::MessageAnswer show(const Message& message) override {
        if (message.title == "Application Error") {
            const int before = m_table->rowCount();
            // The 100 ms wait runs the event loop as a modal box does, so rows still queued would
            // reach the table and change the second count.
            QTest::qWait(100);
            rowsWhileOpen.push_back({before, m_table->rowCount()});
        }
        return FakeMessageBoxes::show(message);
    }

    std::vector<std::pair<int, int>> rowsWhileOpen;

private:
    const ResultsTable*& m_table;
};

// The fixture's desktop with other message boxes.
platform::Desktop withBoxes(platform::FakeDesktop& fakes, platform::MessageBoxes& boxes) {
    return {boxes,          fakes.inputs,   fakes.files,  fakes.clipboard,  fakes.settings,
            fakes.launcher, fakes.pointers, fakes.random, fakes.spreadsheet};
}

// The missing file sits at index 10, after ten files of 1000 values: 10000 rows before the box and
// still 10000 when it closes prove the run waits; it adds no rows, so the total is 20 × 1000.
TEST_F(StartExtractingTest, RunWaitsWhileTheErrorBoxIsOpen) {
    const ResultsTable* table = nullptr;
    ModalErrorBoxes boxes(table);
    const platform::Desktop desktop = withBoxes(m_desktop, boxes);
    // Built directly rather than through open(), since this window needs the other desktop.
    MainWindow window(desktop, m_programFolder.path());
    table = &window.results();
    window.restoreAndShow();
    QStringList files = manyFiles(20, 1000);
    files.insert(10, m_programFolder.filePath("input/missing.xml"));
    window.fileList().append(files);
    window.tagList().append({"v"});
    window.findChild<QAbstractButton*>("valueOnlyOption")->click();
    window.findChild<QAbstractButton*>("startExtracting")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 20000));
    EXPECT_EQ(boxes.shown.back().text, "Done.");
    ASSERT_EQ(boxes.rowsWhileOpen.size(), 1u);
    EXPECT_EQ(boxes.rowsWhileOpen[0].first, 10 * 1000) << "the files before the missing one";
    EXPECT_EQ(boxes.rowsWhileOpen[0].second, 10 * 1000) << "nothing added under the box";
    EXPECT_EQ(window.results().rowCount(), 20 * 1000);
}

// The search meets the second tag's failure before the first tag's value, yet the value's row
// is in the table when the failure's box opens: the file's values and failures come tag by tag.
TEST_F(StartExtractingTest, ASecondTagsFailureComesAfterTheFirstTagsValues) {
    const ResultsTable* table = nullptr;
    ModalErrorBoxes boxes(table);
    const platform::Desktop desktop = withBoxes(m_desktop, boxes);
    MainWindow window(desktop, m_programFolder.path());
    table = &window.results();
    window.restoreAndShow();
    // "<b" has no '>' before "</b>", so tag b fails; tag a comes first in the tag list, so x is in
    // the table when b's box opens, giving {1, 1}.
    const QString file = writeInput("a.xml", "<b</b><a>x</a>");
    window.fileList().append({file});
    window.tagList().append({"a", "b"});
    window.findChild<QAbstractButton*>("valueOnlyOption")->click();
    window.findChild<QAbstractButton*>("startExtracting")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 20000));
    EXPECT_EQ(
        boxes.shown[0],
        Message({"Application Error",
                 file + ": Invalid procedure call or argument: the opening tag has no '>' "
                        "before its closing tag\r\nin Gleaner2021/08/31.Form1.PushButton7_Click at "
                        "line 112\r\r"
                        "Please email screenshot of this message to support@veldcraft.example",
                 MessageButtons::Ok, MessageIcon::Exclamation}));
    EXPECT_EQ(boxes.shown[1], plainBox("Done."));
    EXPECT_EQ(boxes.rowsWhileOpen, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(window.results().rowCount(), 1);
    EXPECT_EQ(window.results().value(0), "x");
}

// The folder would fail at once if read, and the window would show that in an error box; so the
// box proves a read, where the empty table alone would not.
TEST_F(StartExtractingTest, HiddenOptionReadsNothing) {
    // Under this stored setting the list holds a readable file twice and a folder, yet the run
    // shows only "Done.", no rows and a single column.
    m_desktop.settings.values["Option"] = "5";
    const QString a = writeInput("a.xml", "<v>1</v>");
    writeInput("folder/inside.xml", "<v>2</v>");
    const QString folder = m_programFolder.filePath("input/folder");
    MainWindow& window = open();
    window.fileList().append({a, folder, a});
    window.tagList().append({"v"});
    click("startExtracting");
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(m_desktop.messages.shown, std::vector<Message>({plainBox("Done.")}));
    EXPECT_EQ(window.results().rowCount(), 0);
    EXPECT_EQ(window.results().columnCount(), 1);
}

// 300 × 2000 = 600000 rows. A second start during the run must end with one "Done." and exactly
// that many rows, not rows from both runs.
TEST_F(StartExtractingTest, SecondStartReplacesTheRunningOne) {
    MainWindow& window = open();
    window.fileList().append(manyFiles(300, 2000));
    window.tagList().append({"v"});
    click("valueOnlyOption");
    click("startExtracting");
    waitForFirstRows();
    click("startExtracting");
    ASSERT_TRUE(waitForDone());
    // Time for a late "Done." from the replaced run to show, which the next check would count.
    QTest::qWait(100);
    EXPECT_EQ(m_desktop.messages.shown, std::vector<Message>({plainBox("Done.")}));
    ASSERT_EQ(window.results().rowCount(), 300 * 2000);
    // Sampled every 997th row: row 2991 is file 1, value 991, so "1.991".
    for (int row = 0; row < window.results().rowCount(); row += 997) {
        const QString expected = QString("%1.%2").arg(row / 2000).arg(row % 2000);
        ASSERT_EQ(window.results().value(row), expected) << row;
    }
}

TEST_F(StartExtractingTest, ClosingDuringARunSavesTheTagsAndStopsIt) {
    MainWindow& window = open();
    window.fileList().append(manyFiles(300, 2000));
    window.tagList().append({"v", "w"});
    click("startExtracting");
    waitForFirstRows();
    window.close();
    // The tags are saved on close, joined in list order by the separator string.
    EXPECT_EQ(m_desktop.settings.values["Tags"], "v||MySeparator12||w");
    const int rowsAtClose = window.results().rowCount();
    // No new rows and no box 200 ms after closing show the run stopped.
    QTest::qWait(200);
    EXPECT_EQ(window.results().rowCount(), rowsAtClose);
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

} // namespace
