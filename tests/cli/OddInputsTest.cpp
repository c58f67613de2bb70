// What a careless pipeline hands the command line: standard descriptors closed, lists without
// an end, lists of names in more than one encoding.

#include "CliRun.h"
#include "PeakMemory.h"
#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace tagmill;
using test::CliResult;
using test::cliProgram;
using test::runCli;

namespace {

class OddInputs : public test::TempFiles {};

// Runs tagmill-cli through the shell, which applies the redirections (closing a descriptor,
// say) that QProcess cannot.
CliResult runWith(const QString& redirections, const QStringList& arguments,
                  const QByteArray& input = {}) {
    QProcess process;
    process.start("/bin/sh",
                  QStringList{"-c", "exec \"$0\" \"$@\" " + redirections, cliProgram()} +
                      arguments);
    process.write(input);
    process.closeWriteChannel();
    return test::finishCli(process, arguments);
}

// A file opened later must never take the number of a closed standard descriptor: the list
// would be read as standard input, or the rows written into the copy of standard input.
TEST_F(OddInputs, ClosedStandardDescriptorsAreNeverTakenByFilesOpenedLater) {
    const QString file = write("f.xml", "<a>x</a>");
    const QString list = write("list.txt", file.toUtf8() + "\n");
    const QByteArray closedOutput = "tagmill-cli: standard output: Bad file descriptor\n";
    struct Case {
        QString redirections;
        QStringList arguments;
        QByteArray input;
        int status;
        QByteArray err;
    };
    const Case cases[] = {
        {"<&-", {"--tag", "a", "--files-from", list, "-"}, {}, 2,
         "tagmill-cli: -: Standard input is closed\n"},
        {"<&-", {"--tag", "a", "--files-from", "-"}, {}, 2,
         "tagmill-cli: -: Standard input is closed\n"},
        {">&-", {"--tag", "a", "-"}, "<a>x</a>", 1, closedOutput},
        {">&-", {"--tag", "a", file}, {}, 1, closedOutput},
        {">&-", {"--files", file}, {}, 1, closedOutput},
        {">&-", {"--version"}, {}, 1, closedOutput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.redirections + ' ' + c.arguments.join(' ')).toStdString());
        const CliResult result = runWith(c.redirections, c.arguments, c.input);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
    // Without standard error the rows still go out, and the status still tells.
    const CliResult quiet = runWith("2>&-", {"--tag", "a", "--format", "csv", file, "missing"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, "Results\r\n<a>x</a>\r\n");
}

// An endless list ends with a message naming the entry, in bounded memory.
TEST_F(OddInputs, EndlessListsAreRefusedAtTheFirstEntryTooLong) {
    QByteArray manyTags;
    for (int i = 0; i < 1000000; ++i)
        manyTags += "a\n";
    const QString allowed = write("allowed.txt", manyTags);
    const QString tags = write("tags.txt", manyTags + "a\n");
    const QString file = write("f.xml", "<a>x</a>");
    const QString longName = write("long.txt", QByteArray("f.xml\0", 6) + QByteArray(4097, 'x'));
    struct Case {
        QStringList arguments;
        QByteArray err;
        QByteArray out = {};
    };
    const Case cases[] = {
        {{"--tags-from", "/dev/zero", file},
         "tagmill-cli: /dev/zero: Entry 1 is longer than 65536 bytes\n"},
        {{"--tag", "a", "--files-from", "/dev/zero"},
         "tagmill-cli: /dev/zero: Entry 1 is longer than 4096 bytes\n"},
        // The entries before the one refused are listed already.
        {{"--files", "-0", "--files-from", longName},
         "tagmill-cli: " + longName.toUtf8() + ": Entry 2 is longer than 4096 bytes\n",
         QByteArray("f.xml\0", 6)},
        {{"--tags-from", tags, file}, "tagmill-cli: " + tags.toUtf8() + ": More than 1000000 tags\n"},
        {{"--tag", "b", "--tags-from", allowed, file},
         "tagmill-cli: " + allowed.toUtf8() + ": More than 1000000 tags\n"},
        {{"--rows-from", "/dev/zero"}, "tagmill-cli: /dev/zero:1: not a JSON object\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.out);
    }
}

// An endless list is listed as it comes, in bounded memory, until the reader stops it.
TEST_F(OddInputs, AnEndlessListIsListedAsItComes) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // What the address sanitizer keeps of freed memory would hide what the program holds.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=16");
    process.setProcessEnvironment(environment);
    process.start(cliProgram(), {"--files", "-0", "--files-from", "/dev/zero"});
    constexpr qint64 Wanted = 8 << 20; // 8 M empty entries, which held at once take 200 MB
    qint64 received = 0;
    while (received < Wanted && process.waitForReadyRead(60000))
        received += process.readAllStandardOutput().size();
    const qint64 peak = peakMemoryKiB(process.processId());
    process.kill();
    process.waitForFinished(60000);
    ASSERT_GE(received, Wanted) << process.readAllStandardError().toStdString();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 160 * 1024);
}

// One name that is not UTF-8 (a list made by find over an old tree) leaves every other line as
// it reads on its own.
TEST_F(OddInputs, ALineThatIsNotUtf8LeavesTheOtherNamesWhole) {
    const QString naive = write(QString::fromUtf8("na\u00efve.xml"), "<a>1</a>");
    const QString list = write("list.txt", naive.toUtf8() + "\n" + pathOf("caf").toUtf8() +
                                               "\xe9.xml\r\n" + naive.toUtf8() + "\r");
    const CliResult result = runCli({"--tag", "a", "--format", "csv", "--files-from", list});
    EXPECT_EQ(result.out, "Results\r\n<a>1</a>\r\n<a>1</a>\r\n");
    EXPECT_EQ(result.err, "tagmill-cli: " + pathOf(QString::fromUtf8("caf\u00e9.xml")).toUtf8() +
                              ": No such file or directory\n");
    EXPECT_EQ(result.status, 1);
}

// A name of one of the program's own descriptors writes that descriptor as it stands: a pipe
// stays a pipe, a file opened for appending keeps its earlier lines, a workbook can be piped.
TEST_F(OddInputs, DescriptorNamesWriteTheDescriptorAsItStands) {
    const QString file = write("f.xml", "<a>x</a>");
    const QByteArray rows = "Results\r\n<a>x</a>\r\n";
    for (const QString name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name.toStdString());
        const CliResult piped = runCli({"--tag", "a", "--format", "csv", "--output", name, file});
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.out, rows);
        EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();

        const QString log = write("log.txt", "earlier\n");
        const CliResult appended =
            runWith(">> " + log, {"--tag", "a", "--format", "csv", "--output", name, file});
        EXPECT_EQ(appended.status, 0);
        EXPECT_EQ(read(log), "earlier\n" + rows);
    }
    const QString third = pathOf("third.txt");
    EXPECT_EQ(runWith("3> " + third, {"--tag", "a", "--format", "csv", "--output", "/dev/fd/3",
                                      file})
                  .status,
              0);
    EXPECT_EQ(read(third), rows);

    const CliResult workbook =
        runCli({"--tag", "a", "--format", "xlsx", "--output", "/dev/stdout", file});
    EXPECT_EQ(workbook.status, 0);
    EXPECT_TRUE(workbook.out.startsWith("PK\x03\x04"));
}

// The workbook library never says that a write to its own temporary files failed; a workbook
// short of rows must still fail, and leave the earlier file whole.
TEST_F(OddInputs, AWorkbookWhoseTemporaryFolderFillsUpFails) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a small temporary folder";
    QByteArray values;
    for (int i = 0; i < 100000; ++i)
        values += "<a>value number " + QByteArray::number(i) + "</a>\n";
    const QString file = write("many.xml", values);
    const QString small = write("small.xml", "<a>x</a>");
    const QString output = write("keep.xlsx", "earlier");
    const QString temp = pathOf("T");
    ASSERT_TRUE(QDir().mkdir(temp));
    const auto runInSmallTemp = [&](const QString& input) {
        QProcess process;
        const QStringList arguments{"-m", "sh", "-c",
                                    "mount -t tmpfs -o size=1m tmpfs \"$1\" && TMPDIR=\"$1\" "
                                    "exec \"$2\" --tag a --format xlsx --output \"$3\" \"$4\"",
                                    "sh", temp, cliProgram(), output, input};
        process.start("unshare", arguments);
        return test::finishCli(process, arguments);
    };
    const CliResult full = runInSmallTemp(file);
    if (full.err.contains("mount") || full.err.contains("unshare"))
        GTEST_SKIP() << "cannot mount here: " << full.err.toStdString();
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "tagmill-cli: " + output.toUtf8() + ": No space left on device\n");
    EXPECT_EQ(read(output), "earlier");

    const CliResult fits = runInSmallTemp(small);
    EXPECT_EQ(fits.status, 0) << fits.err.toStdString();
    EXPECT_TRUE(read(output).startsWith("PK"));
}

// A scan names on standard error each file or folder it leaves out, and the status says so;
// the rest is searched as ever.
TEST_F(OddInputs, AScanSaysWhatItLeavesOut) {
    const QString tree = pathOf("tree");
    const QByteArray root = QFile::encodeName(tree);
    ASSERT_EQ(::mkdir(root, 0755), 0);
    // Qt can remove neither names that are not UTF-8 nor a tree deeper than a path may be.
    const std::unique_ptr<const QString, void (*)(const QString*)> removeTree(
        &tree, [](const QString* path) { QProcess::execute("rm", {"-rf", *path}); });
    for (const QByteArray folder : {"/ok", "/q?x", "/ctl\x01", "/sub\xff"})
        ASSERT_EQ(::mkdir(root + folder, 0755), 0) << folder.constData();
    for (const QByteArray file :
         {"/ok/a.xml", "/sub\xff/b.xml", "/q?x/c.xml", "/caf\xe9.xml", "/~t.xml"}) {
        const int made = ::open(root + file, O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(made, 0) << file.constData();
        ASSERT_EQ(::write(made, "<a>1</a>", 8), 8);
        ::close(made);
    }
    ASSERT_EQ(::mkfifo(root + "/p.xml", 0644), 0);
    ASSERT_EQ(::symlink("nowhere", root + "/broken.xml"), 0);
    // Deeper than a path may be (made folder by folder through descriptors): named, not passed
    // over.
    const QByteArray level(200, 'd');
    int folder = ::open(root, O_RDONLY | O_DIRECTORY);
    for (int depth = 0; depth < 25 && folder >= 0; ++depth) {
        ASSERT_EQ(::mkdirat(folder, level, 0755), 0);
        const int inside = ::openat(folder, level, O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = inside;
    }
    ASSERT_GE(folder, 0);
    ::close(folder);
    const QByteArray deepest = root + '/' + QByteArray(200, 'd');

    const QByteArray expected = "tagmill-cli: " + root + "/broken.xml: No such file or directory\n"
                                "tagmill-cli: " + root + "/caf\\xE9.xml: Name is not valid UTF-8\n"
                                "tagmill-cli: " + root + "/ctl\\x01: Name holds a character the "
                                "scan does not follow\n"
                                "tagmill-cli: " + root + "/p.xml: Not a regular file\n"
                                "tagmill-cli: " + root + "/q?x: Name holds a character the scan "
                                "does not follow\n"
                                "tagmill-cli: " + root + "/sub\\xFF: Name is not valid UTF-8\n"
                                "tagmill-cli: " + root + "/~t.xml: Name starts with ~, as "
                                "temporary files do\n";
    const CliResult listed = runCli({"--files", "--scan", tree});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, root + "/ok/a.xml\n");
    EXPECT_TRUE(listed.err.startsWith(expected)) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.endsWith(": File name too long\n")) << listed.err.toStdString();
    EXPECT_EQ(listed.err.count('\n'), 8);

    const CliResult searched = runCli({"--tag", "a", "--format", "csv", "--scan", tree});
    EXPECT_EQ(searched.status, 1);
    EXPECT_EQ(searched.out, "Results\r\n<a>1</a>\r\n");
    EXPECT_EQ(searched.err.count('\n'), 8) << searched.err.toStdString();
    EXPECT_TRUE(searched.err.contains(deepest)) << "the deepest folder reached is named";
}

// Standard input that is a file is searched where it is: with no temporary folder to copy it
// to, it is searched all the same, while a pipe has to be copied first.
TEST_F(OddInputs, AStandardInputThatIsAFileIsSearchedWhereItIs) {
    const QString file = write("f.xml", "<a>x</a>");
    const QString missing = pathOf("no-such-folder");
    const auto runWithoutTemp = [&](const QString& script) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", missing);
        process.setProcessEnvironment(environment);
        const QStringList arguments{"-c", script, cliProgram(), file};
        process.start("/bin/sh", arguments);
        return test::finishCli(process, arguments);
    };
    const CliResult inPlace = runWithoutTemp("exec \"$0\" --tag a --format csv - < \"$1\"");
    EXPECT_EQ(inPlace.status, 0) << inPlace.err.toStdString();
    EXPECT_EQ(inPlace.out, "Results\r\n<a>x</a>\r\n");
    const CliResult piped =
        runWithoutTemp("cat \"$1\" | exec \"$0\" --tag a --format csv -");
    EXPECT_EQ(piped.status, 2);
    EXPECT_TRUE(piped.err.startsWith("tagmill-cli: -: ")) << piped.err.toStdString();
}

// Starts a run that writes FORMAT to output, kills it with signal once its output is open, and
// waits for it to end.
void interruptRun(const char* format, int signal, const QString& output,
                  const QString& missing, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(cliProgram(), {"--tag", "a", "--format", format, "--output", output,
                                 "--files-from", "-"});
    // The first entry's failure shows that the run has started, its output open.
    process.setReadChannel(QProcess::StandardError);
    process.write(missing.toUtf8() + "\n");
    ASSERT_TRUE(process.waitForReadyRead(60000));
    ::kill(pid_t(process.processId()), signal);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

// Whatever ends a run, the earlier output stays whole and nothing is left beside it: the
// output is a file without a name until it is complete.
TEST_F(OddInputs, AnInterruptedRunLeavesTheEarlierOutputAndNothingElse) {
    for (const char* format : {"csv", "xlsx"}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(std::string(format) + " signal " + std::to_string(signal));
            const QString output = write("out", "earlier");
            interruptRun(format, signal, output, pathOf("missing.xml"),
                         QProcessEnvironment::systemEnvironment());
            EXPECT_EQ(read(output), "earlier");
            EXPECT_EQ(namesIn(m_dir.path()), QStringList{"out"});
        }
    }
}

// Where the file system has no files without a name, the output is written under a temporary
// name: a finished run leaves only the output, and INT, TERM and HUP remove the temporary before
// they end the run.
TEST_F(OddInputs, WithoutUnnamedFilesATemporaryNameIsRemovedWhateverEndsTheRun) {
    if (QString(TAGMILL_NO_UNNAMED_FILES).isEmpty())
        GTEST_SKIP() << "a preloaded library cannot reach the emulated program";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", TAGMILL_NO_UNNAMED_FILES);
    // A sanitizer's run time wants to be the first library; this one only passes opens on.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") +
                                           ":verify_asan_link_order=0");
    const QString file = write("f.xml", "<a>x</a>");
    for (const char* format : {"csv", "xlsx"}) {
        SCOPED_TRACE(format);
        const QString output = write("out", "earlier");
        QProcess finished;
        finished.setProcessEnvironment(environment);
        finished.start(cliProgram(), {"--tag", "a", "--format", format, "--output", output, file});
        ASSERT_TRUE(finished.waitForFinished(60000));
        EXPECT_EQ(finished.exitCode(), 0) << finished.readAllStandardError().toStdString();
        EXPECT_NE(read(output), "earlier");
        EXPECT_EQ(namesIn(m_dir.path()), (QStringList{"f.xml", "out"}));
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(signal);
            write("out", "earlier");
            interruptRun(format, signal, output, pathOf("missing.xml"), environment);
            EXPECT_EQ(read(output), "earlier");
            EXPECT_EQ(namesIn(m_dir.path()), (QStringList{"f.xml", "out"}));
        }
    }
}

} // namespace
