/*
 * Tests the commands that save the results table as text, comma-delimited or tab-delimited files,
 * copy ticked rows to the clipboard, and open the table as a workbook in a spreadsheet program.
 * The fixture is built on ScriptedContext. It fills a ResultsTable with three rows, ticks the
 * first and third, and hands the table and a WorkQueue to ResultsOutputCommands. Each test queues
 * answers for the fake file dialogs and message boxes, runs a command, and waits on the queue with
 * finishWriting. Only then does it check file bytes, shown messages and pointer changes.
 * FileSizeLimit caps the size of written files so that writes fail part-way, as on a full disk.
 */
#include "shell/ResultsOutputCommands.h"
#include "shell/ResultsTable.h"
#include "ScriptedContext.h"
#include "shell/WorkQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "../QtPrinters.h"

using namespace tagmill;
using platform::FakeFileDialogs;
using platform::Message;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::Pointer;

namespace {

// Expected filter of every save dialog, written as label and pattern pairs, each part closed by a
// bar.
const QString TextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

// Builds the expected error box: the description, then the procedure and line that locate it, then
// a closing request. Messages are compared whole, so the title, buttons and icon must match as
// well.
Message errorBox(const QString& description, const QString& procedure, int line) {
    return {"Application Error",
            description + "\r\nin Gleaner2021/08/31." + procedure + " at line " +
                QString::number(line) +
                "\r\rPlease email screenshot of this message to support@veldcraft.example",
            MessageButtons::Ok, MessageIcon::Exclamation};
}

// Expected overwrite confirmation for path; one is shown for each question a save asks before it
// replaces a file.
Message question(const QString& path) {
    return {"Tagmill", "Are you sure you wish to overwrite " + path + " ?", MessageButtons::YesNo,
            MessageIcon::None};
}

// Expected message after every copy, shown even when the clipboard was left unchanged.
const Message copied{"Tagmill",
                     "Results have been copied to the clipboard.\r\rClick a text area where you "
                     "normally type and press Ctrl+V to paste the clipboard.",
                     MessageButtons::Ok, MessageIcon::None};

// Builds a ValueBatch in the order given; appending it adds one row per value.
ValueBatch batchOf(std::initializer_list<std::string_view> values) {
    ValueBatch batch;
    for (auto v : values)
        batch.append(v);
    return batch;
}

using Command = void (ResultsOutputCommands::*)();

// The members are initialised in declaration order, so m_commands, declared last, is built after
// the table, the folders and the queue it refers to.
class ResultsOutputCommandsTest : public ::testing::Test, protected ScriptedContext {
protected:
    ResultsOutputCommandsTest() {
        // The workbooks go below a runtime folder of the test's own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // The worked example: the unticked row holds the longest result.
        m_results.resetColumns(true);
        // With the filename layout the rows are a.xml/12, b.xml/abcdefghij and long_name.xml/7.
        // The text report pads columns to the widest cell of any row, so the unticked b.xml still
        // makes the Results column 10 wide, while long_name.xml makes the first column 13 wide.
        m_results.appendValues("a.xml", batchOf({"12"}));
        m_results.appendValues("b.xml", batchOf({"abcdefghij"}));
        m_results.appendValues("long_name.xml", batchOf({"7"}));
        // Ticking rows 0 and 2 leaves b.xml as the only unticked row, so output that skips
        // unticked rows differs visibly from output that writes them all.
        tick(0);
        tick(2);
    }

    // Ticks through setData on column 0, the only column that takes a check state.
    void tick(int row) {
        m_results.setData(m_results.index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    void tickAll() {
        for (int row = 0; row < m_results.rowCount(); ++row)
            tick(row);
    }

    /// Waits until every job started so far is done and has handed over its results.
    void finishWriting() {
        bool done = false;
        // The callback sets done once the queue is idle. qWaitFor keeps the event loop turning so
        // results can be handed back, and fails the test after 60000 ms.
        m_queue.whenDone([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    }

    /// Runs a command that saves, answering its dialog with path.
    void saveWith(Command command, const QString& path) {
        // The answer must be queued before the command runs, because the dialog is asked during
        // the call; with nothing queued the dialog counts as cancelled (see
        // ACancelledDialogEndsSilently).
        m_desktop.files.answers.push_back({path});
        (m_commands.*command)();
        finishWriting();
    }

    QByteArray contents(const QString& path) const {
        QFile file(path);
        // A file that cannot be opened fails the test and yields an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        // Creates or truncates the file inside m_dir and returns its full path, so a case can set
        // up an earlier file to be replaced.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    ResultsTable m_results;
    // Runtime folder for workbooks, set as XDG_RUNTIME_DIR in the constructor; m_dir holds the
    // files the save dialogs name.
    QTemporaryDir m_runtime;
    QTemporaryDir m_dir;
    WorkQueue m_queue;
    ResultsOutputCommands m_commands{m_context, m_results, m_queue};
};

// Pairs a save command with the exact bytes it must write for the fixture's three rows.
struct SaveCommand {
    const char* name;
    Command command;
    QByteArray bytes; // of the worked example
};

// Text report: ticked rows only, each cell padded to its column width followed by a tab, for
// example "a.xml" padded to 13 and "12" to 10. Comma file: a header and every row, ticked or not.
// Tab file: the first column of every row on one line.
const SaveCommand SaveCommands[] = {
    {"text report", &ResultsOutputCommands::saveAsText,
     "Filename     \tResults   \t\r\na.xml        \t12        \t\r\n"
     "long_name.xml\t7         \t\r\n"},
    {"comma delimited", &ResultsOutputCommands::saveAsCommaDelimited,
     "Filename,Results,\r\na.xml,12\r\nb.xml,abcdefghij\r\nlong_name.xml,7\r\n"},
    {"tab delimited", &ResultsOutputCommands::saveAsTabDelimited,
     "a.xml\tb.xml\tlong_name.xml\t\r\n"},
};

// Each save goes to a fresh path, so no overwrite question is asked and no message is expected.
TEST_F(ResultsOutputCommandsTest, SavesWriteTheTableAfterTheSaveDialog) {
    for (const SaveCommand& c : SaveCommands) {
        const QString path = m_dir.filePath(QString("new ") + c.name); // no extension added
        saveWith(c.command, path);
        EXPECT_EQ(contents(path), c.bytes) << c.name;
        ASSERT_FALSE(m_desktop.files.requests.empty());
        EXPECT_EQ(
            m_desktop.files.requests.back(),
            FakeFileDialogs::Request({FakeFileDialogs::Kind::SaveFile, "Save", "", TextFilter}))
            << c.name;
        EXPECT_TRUE(shown().empty()) << c.name << ": no message after a save";
        EXPECT_EQ(m_pointer.current(), Pointer::Arrow) << c.name;
    }
    // Every save shows Busy and then Arrow, so three saves give six pointer changes.
    EXPECT_EQ(m_desktop.pointers.shown,
              (std::vector<Pointer>{Pointer::Busy, Pointer::Arrow, Pointer::Busy, Pointer::Arrow,
                                    Pointer::Busy, Pointer::Arrow}));
}

// No dialog answers are queued, so each save ends at its dialog: three requests, no file, no
// message and no pointer change.
TEST_F(ResultsOutputCommandsTest, ACancelledDialogEndsSilently) {
    for (const SaveCommand& c : SaveCommands) {
        (m_commands.*c.command)();
        finishWriting();
    }
    EXPECT_EQ(m_desktop.files.requests.size(), 3u);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_TRUE(m_desktop.pointers.shown.empty());
}

// The comma routine asks again before it replaces a file: both answers must be Yes.
TEST_F(ResultsOutputCommandsTest, AnExistingFileIsReplacedOnlyAfterEveryYes) {
    // answers are consumed by the message boxes in order; replaced says whether the earlier bytes
    // must be gone afterwards.
    struct Case {
        const SaveCommand& save;
        std::vector<MessageAnswer> answers;
        bool replaced;
    };
    // The comma command asks a second time only after a first Yes, so only Yes, Yes replaces its
    // file; the other commands ask once.
    const Case cases[] = {
        {SaveCommands[0], {MessageAnswer::No}, false},
        {SaveCommands[0], {MessageAnswer::Yes}, true},
        {SaveCommands[1], {MessageAnswer::No}, false},
        {SaveCommands[1], {MessageAnswer::Yes, MessageAnswer::No}, false},
        {SaveCommands[1], {MessageAnswer::Yes, MessageAnswer::Yes}, true},
        {SaveCommands[2], {MessageAnswer::No}, false},
        {SaveCommands[2], {MessageAnswer::Yes}, true},
    };
    for (const Case& c : cases) {
        const QString path = write("earlier.txt", "earlier");
        shown().clear();
        m_desktop.messages.answers.assign(c.answers.begin(), c.answers.end());
        saveWith(c.save.command, path);
        // Exactly one confirmation is shown per answer consumed, which proves no question was
        // skipped or repeated.
        EXPECT_EQ(shown(), std::vector<Message>(c.answers.size(), question(path))) << c.save.name;
        EXPECT_EQ(contents(path), c.replaced ? c.save.bytes : QByteArray("earlier")) << c.save.name;
        EXPECT_EQ(m_pointer.current(), Pointer::Arrow) << c.save.name;
    }
}

TEST_F(ResultsOutputCommandsTest, AFailingSaveIsReportedOnceWithThePathAndTheReason) {
    // The parent folder does not exist, so the write fails before any byte is written.
    const QString missing = m_dir.filePath("no such folder/results.txt");
    // Each command reports its failure under its own procedure name and line; these are the
    // expected values.
    const std::pair<Command, std::pair<const char*, int>> commands[] = {
        {&ResultsOutputCommands::saveAsText, {"Extract1.SaveListviewProperlySpaced", 102}},
        {&ResultsOutputCommands::saveAsCommaDelimited,
         {"Extract1.SaveListviewAsCommaDelimToFile", 102}},
        {&ResultsOutputCommands::saveAsTabDelimited, {"Form1.PushButton17_Click", 104}},
    };
    for (const auto& [command, where] : commands) {
        shown().clear();
        saveWith(command, missing);
        ASSERT_EQ(shown().size(), 1u) << where.first;
        EXPECT_EQ(shown()[0],
                  errorBox(missing + ": No such file or directory", where.first, where.second));
        EXPECT_EQ(m_pointer.current(), Pointer::Arrow);
    }
}

// Files may grow no larger than a few bytes while it lives, as on a full disk, as root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, writing past the limit makes the write fail with "File too large"
        // instead of ending the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of the signal
        // The current limits are saved so the destructor restores them exactly; only the soft
        // limit rlim_cur is lowered.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is restored before the handler, reversing the constructor's order, so the
        // signal is never default while the cap is still low.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

// A disk that fills up mid-way: one error box with the path and the reason, after the
// questions that let the file be replaced.
TEST_F(ResultsOutputCommandsTest, AFailingSaveLeavesTheEarlierFileWhole) {
    // 200000 values of 36 characters come to about 7.2 MB, far beyond the 65536 bytes allowed
    // below, so every format fails mid-file.
    ValueBatch many;
    for (int i = 0; i < 200000; ++i)
        many.append("a value long enough to fill the disk");
    m_results.appendValues("many.xml", many);
    // Every row is ticked so the text report also writes the large row and reaches the limit.
    tickAll();
    struct Case {
        const SaveCommand& save;
        std::size_t questions;
        const char* procedure;
        int line;
    };
    const Case cases[] = {
        {SaveCommands[0], 1, "Extract1.SaveListviewProperlySpaced", 102},
        {SaveCommands[1], 2, "Extract1.SaveListviewAsCommaDelimToFile", 102},
        {SaveCommands[2], 1, "Form1.PushButton17_Click", 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save.name);
        const QString path = write("earlier.txt", "earlier");
        shown().clear();
        // One Yes per question lets each command get past its confirmations and start writing.
        m_desktop.messages.answers.assign(c.questions, MessageAnswer::Yes);
        {
            // The limit covers only the save; write() in the next case and the reads that follow
            // run without it.
            FileSizeLimit limit(64 * 1024);
            saveWith(c.save.command, path);
        }
        // Expected order: the confirmations first, then a single error box naming the path and the
        // reason.
        std::vector<Message> expected(c.questions, question(path));
        expected.push_back(errorBox(path + ": File too large", c.procedure, c.line));
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(contents(path), "earlier");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"earlier.txt"})
            << "no temporary file is left behind";
        EXPECT_EQ(m_pointer.current(), Pointer::Arrow);
    }
}

// The table as it stood at the click is written, whatever a run or "Clear List" does meanwhile.
TEST_F(ResultsOutputCommandsTest, ASaveWritesTheTableAsItStoodWhenClicked) {
    const QString path = m_dir.filePath("results.txt");
    // The answer is queued, the command is clicked, and the table is then changed before the job
    // is waited on, so the job runs after the table has changed.
    m_desktop.files.answers.push_back({path});
    m_commands.saveAsText();
    m_results.resetColumns(false);
    m_results.appendValues("other.xml", batchOf({"from another run"}));
    finishWriting();
    // The file still holds the three fixture rows in the text layout, not the later one-column
    // table.
    EXPECT_EQ(contents(path), SaveCommands[0].bytes);
}

TEST_F(ResultsOutputCommandsTest, CopyPutsTheTickedRowsOnTheClipboardAndSaysSo) {
    m_commands.copyToClipboard();
    finishWriting();
    // Ticked rows only, with no header; the path is padded to 13 ("long_name.xml") and the value
    // is left unpadded.
    EXPECT_EQ(m_desktop.clipboard.text, "a.xml        \t12\r\nlong_name.xml\t7\r\n");
    EXPECT_EQ(shown(), std::vector<Message>{copied});
    EXPECT_EQ(m_pointer.current(), Pointer::Arrow);
}

TEST_F(ResultsOutputCommandsTest, CopySaysSoEvenWhenNothingWasCopied) {
    m_desktop.clipboard.text = "earlier";
    // With no rows, the copy does not touch the clipboard at all; changes counts each time its
    // text was set.
    m_results.clearRows();
    m_commands.copyToClipboard();
    finishWriting();
    EXPECT_EQ(m_desktop.clipboard.changes, 0) << "an empty table leaves the clipboard alone";
    EXPECT_EQ(m_desktop.clipboard.text, "earlier");

    // One unticked row: the clipboard is set to an empty string, which counts as a change.
    m_results.appendValues("a.xml", batchOf({"1"}));
    m_commands.copyToClipboard();
    finishWriting();
    EXPECT_EQ(m_desktop.clipboard.changes, 1) << "nothing ticked empties the clipboard";
    EXPECT_EQ(m_desktop.clipboard.text, "");
    // The copied message is shown after both copies, even though nothing was copied.
    EXPECT_EQ(shown(), std::vector<Message>(2, copied));
}

// Both messages are shown one after the other when no spreadsheet program is found, this one
// first.
const Message noProgram{"Tagmill",
                        "No spreadsheet program is installed on this computer. You need to have "
                        "one installed to use this software without error.",
                        MessageButtons::Ok, MessageIcon::None};
const Message noProgramForFeature{"Tagmill",
                                  "No spreadsheet program is installed on this computer. You need "
                                  "to have one installed to use this feature.",
                                  MessageButtons::Ok, MessageIcon::None};

// The start of the workbook handed to the spreadsheet program, checked to be in a private
// folder of the runtime folder.
QByteArray takeWorkbook(const QString& path) {
    const QFileInfo folder(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
    EXPECT_TRUE(folder.fileName().startsWith("tagmill-")) << folder.filePath().toStdString();
    EXPECT_EQ(folder.absolutePath(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    // 0x0077 masks the group and other bits of Qt's permission flags, so any of them set fails the
    // check.
    EXPECT_EQ(folder.permissions() & 0x0077, 0) << "only the user may read the folder";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the first two bytes are returned, enough to compare with the zip signature.
    return file.read(2);
}

TEST_F(ResultsOutputCommandsTest, WithoutASpreadsheetProgramBothMessagesShowAndNothingElse) {
    // When the probe finds no program, the command shows its two messages and stops before any
    // busy pointer or workbook.
    m_desktop.spreadsheet.installed = false;
    m_commands.openInSpreadsheet();
    finishWriting();
    EXPECT_EQ(shown(), (std::vector<Message>{noProgram, noProgramForFeature}));
    EXPECT_TRUE(m_desktop.spreadsheet.opened.isEmpty());
    EXPECT_TRUE(m_desktop.pointers.shown.empty());
}

TEST_F(ResultsOutputCommandsTest, AnEmptyTableEndsAfterTheProbe) {
    m_results.clearRows();
    m_commands.openInSpreadsheet();
    finishWriting();
    // The program is still probed once; only after the probe does the empty table end the command.
    EXPECT_EQ(m_desktop.spreadsheet.probes, 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(m_desktop.spreadsheet.opened.isEmpty());
}

TEST_F(ResultsOutputCommandsTest, TheWorkbookOpensInTheSpreadsheetProgram) {
    m_commands.openInSpreadsheet();
    finishWriting();
    ASSERT_EQ(m_desktop.spreadsheet.opened.size(), 1);
    EXPECT_TRUE(m_desktop.spreadsheet.opened[0].endsWith("/Results.xlsx"));
    EXPECT_EQ(takeWorkbook(m_desktop.spreadsheet.opened[0]), "PK") << "a zip, as workbooks are";
    EXPECT_TRUE(shown().empty());
    // Writing the workbook is bracketed by Busy and Arrow, once per open.
    EXPECT_EQ(m_desktop.pointers.shown, (std::vector<Pointer>{Pointer::Busy, Pointer::Arrow}));
}

TEST_F(ResultsOutputCommandsTest, WhatTheSheetCannotHoldAndAProgramThatWillNotStartAreReported) {
    ValueBatch tooLong;
    // 40000 characters exceed the 32,767 a cell holds. The new row is index 3, so with the header
    // on row 1 it lands on sheet row 5, in the Results column B.
    tooLong.append(std::string(40000, 'x'));
    m_results.appendValues("long.xml", tooLong);
    tick(3);
    // The program will not start, so the open fails after the workbook is written; both faults are
    // reported, each at its own line.
    m_desktop.spreadsheet.starts = false;
    m_commands.openInSpreadsheet();
    finishWriting();
    ASSERT_EQ(m_desktop.spreadsheet.opened.size(), 1) << "what fits is still written and opened";
    const QString path = m_desktop.spreadsheet.opened[0];
    EXPECT_EQ(shown(),
              (std::vector<Message>{
                  errorBox("1 text was longer than the 32,767 characters a cell holds and was "
                           "cut to fit: B5.",
                           "Form1.PushButton22_Click", 106),
                  errorBox("The spreadsheet program could not be started for " + path,
                           "Form1.PushButton22_Click", 108)}));
    // The workbook's folder is removed because no started program will read it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath())) << "no program needs it";
    EXPECT_EQ(m_pointer.current(), Pointer::Arrow);
}

// The workbook that cannot be written is reported once, and neither opened nor left behind.
TEST_F(ResultsOutputCommandsTest, AWorkbookOnAFullDiskIsReportedOnceAndNotOpened) {
    {
        // 1000 bytes is too little for a workbook, so the zip writer fails while creating the
        // file.
        FileSizeLimit limit(1000);
        m_commands.openInSpreadsheet();
        finishWriting();
    }
    ASSERT_EQ(shown().size(), 1u);
    // The folder name after tagmill- varies, so the text is matched by pattern, up to the closing
    // request.
    const QRegularExpression expected(
        "^" + QRegularExpression::escape(m_runtime.path()) +
        "/tagmill-\\w+/1/Results\\.xlsx: Zip generic error ZIP_ERRNO while creating the xlsx file. "
        "System error: File too large\\.\r\nin Gleaner2021/08/31\\.Form1\\.PushButton22_Click "
        "at line 106\r\r");
    EXPECT_TRUE(expected.match(shown()[0].text).hasMatch()) << shown()[0].text.toStdString();
    EXPECT_EQ(shown()[0].title, "Application Error");
    EXPECT_TRUE(m_desktop.spreadsheet.opened.isEmpty());
    // One private folder remains, holding only its lock file; the numbered workbook folder inside
    // it is removed.
    const QStringList folders = QDir(m_runtime.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(QDir(m_runtime.filePath(folders[0]))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"lock"})
        << "the workbook's folder goes with it";
    EXPECT_EQ(m_pointer.current(), Pointer::Arrow);
}

// At close, a workbook whose program has ended was read and goes; one whose program still
// runs, or was opened by the desktop's opener with no process to watch, waits for the next start.
TEST_F(ResultsOutputCommandsTest, AtTheEndTheWorkbooksOfEndedProgramsGo) {
    // The commands live on the heap so that reset() runs their destructor mid-test, as at close.
    auto commands = std::make_unique<ResultsOutputCommands>(m_context, m_results, m_queue);
    // The first two opens give a process to watch; the third opens through the desktop's opener
    // with none.
    for (const bool givesProcess : {true, true, false}) {
        m_desktop.spreadsheet.givesProcess = givesProcess;
        commands->openInSpreadsheet();
        finishWriting();
    }
    const QStringList& opened = m_desktop.spreadsheet.opened;
    ASSERT_EQ(opened.size(), 3);
    // After ended is set, the destructor removes only the first workbook's folder; the second,
    // still running, and the third, with no process, keep theirs.
    m_desktop.spreadsheet.ended = {1000};
    commands.reset();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(opened[0]).absolutePath()));
    EXPECT_EQ(takeWorkbook(opened[1]), "PK");
    EXPECT_EQ(takeWorkbook(opened[2]), "PK");
}

// The window's saves write through links to the file they name, and keep its permissions.
TEST_F(ResultsOutputCommandsTest, SavesWriteThroughLinksAndKeepPermissions) {
    for (const SaveCommand& c : SaveCommands) {
        SCOPED_TRACE(c.name);
        const QString target = write("target.txt", "earlier");
        // The target gets owner read and write plus group read, so the check below can see whether
        // a save kept them.
        ASSERT_TRUE(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString link = m_dir.filePath("link.txt");
        QFile::remove(link);
        // A relative link in the same folder, recreated for each command, pointing at the target.
        ASSERT_TRUE(QFile::link("target.txt", link));
        // Two Yes answers cover the comma command's two questions; the other commands ask once.
        m_desktop.messages.answers.assign(2, MessageAnswer::Yes);
        saveWith(c.command, link);
        EXPECT_EQ(contents(target), c.bytes);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // 0x6640 is owner read and write, the matching user read and write bits Qt reports for the
        // owner, and group read: the permissions set above.
        EXPECT_EQ(QFileInfo(target).permissions() & 0x7777, 0x6640);
        // Only the link and its target remain, with no hidden leftovers from the write.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{"link.txt", "target.txt"}));
    }
}

} // namespace
