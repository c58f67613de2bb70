// tagmill-cli as its users see it: arguments in, exact bytes and exit status out.

#include "cli/RandomTree.h"
#include "cli/ScanReference.h"
#include "engine/RandomCorpus.h"
#include "output/CommaDelimitedLines.h"
#include "output/JsonReference.h"
#include "output/TabDelimitedLine.h"
#include "reference/Oracle.h"
#include "reference/ReferenceDecoder.h"
#include "simd/Implementation.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "CliRun.h"
#include "TempFiles.h"

#include <gtest/gtest.h>

using namespace tagmill;
using namespace tagmill::test;

namespace {

using Result = test::CliResult;
using test::runCli;

// Fixture for the runs below: the temporary folder and the write, read and namesIn helpers come
// from TempFiles, and make lays out trees of empty files and folders named relative to that
// folder.
class Cli : public test::TempFiles {
protected:
    // Makes empty files, and folders for names ending in "/", below the temporary folder.
    void make(std::initializer_list<const char*> paths) {
        // Names are taken in the order given, and write needs the parent folder to exist already,
        // so a folder must come before the files inside it, as in {"folder/",
        // "folder/inside.xml"}; mkpath also makes any missing parent folders.
        for (const char* path : paths) {
            // An ASSERT inside a helper returns only from make: a failed mkpath leaves the later
            // names unmade while the calling test carries on with a failure recorded.
            if (QByteArray(path).endsWith('/'))
                ASSERT_TRUE(QDir(m_dir.path()).mkpath(path)) << path;
            else
                write(path, {});
        }
    }
};

// What --files prints for these entries.
QByteArray lines(const QStringList& entries) {
    // Each entry, the last one included, is followed by a line feed, so {} gives no bytes and
    // {"a", ""} gives "a\n\n".
    QByteArray out;
    for (const QString& entry : entries)
        out += entry.toUtf8() + '\n';
    return out;
}

// Two lines, the second indented to sit under the first's options. It is written alone on standard
// error when no argument is given at all, and as the head of HelpText on standard output.
const QByteArray UsageLine =
    "usage: tagmill-cli [--option N] (--tag TAG | --tags-from LIST)... [--with-filename] "
    "[--format jsonl|csv|report|comma|tab|xlsx] [--output FILE] [--files] [-0] [--ext EXT] "
    "[--progress | --no-progress] "
    "(--scan DIR | --files-from LIST | FILE)...\n"
    "       tagmill-cli --rows-from ROWS [--with-filename] [--format FORMAT] [--output FILE]\n";

// Each case must end with status 2, nothing on standard output and exactly the expected standard
// error. Argument slips get the two-line usage message; a missing tag, no files and an empty line
// get their own wording and no pointer to --help.
TEST_F(Cli, RefusesBadArgumentsAndMissingInputs) {
    // The file exists, so each refusal below comes from the arguments and not from an input that
    // cannot be read.
    const QString file = write("a.xml", "<a>1</a>");
    struct Case {
        QStringList arguments;
        QByteArray err;
    };
    // A usage error names the argument and the reason, then where to look.
    const auto usage = [](const QByteArray& message) {
        // The argument and its reason on one line, then the pointer to --help on a second; both
        // end in a line feed.
        return "tagmill-cli: " + message + "\ntagmill-cli: try 'tagmill-cli --help'\n";
    };
    // The list of formats is spelled out in the message; names are matched exactly, so "Report" is
    // refused like "xml".
    const QByteArray formats = "is not jsonl, csv, report, comma, tab or xlsx";
    // Both "--opt value" and "--opt=value" are covered; an option left without its value at the
    // end of the line says what it needs. "--tags-from" on an empty file counts as no tag at all,
    // and xlsx without --output is a usage slip.
    const Case cases[] = {
        {{"--option", "6", "--tag", "a", file}, usage("--option: \"6\" is not 1, 2, 3, 4 or 5")},
        {{"--option=0", "--tag", "a", file}, usage("--option: \"0\" is not 1, 2, 3, 4 or 5")},
        {{"--bogus", "--tag", "a", file}, usage("--bogus: unknown option")},
        {{"--bogus=1", "--tag", "a", file}, usage("--bogus: unknown option")},
        {{"-x", "--tag", "a", file}, usage("-x: unknown option")},
        {{"--format", "xml", "--tag", "a", file}, usage("--format: \"xml\" " + formats)},
        {{"--format", "Report", "--tag", "a", file}, usage("--format: \"Report\" " + formats)},
        {{"--format=", "--tag", "a", file}, usage("--format: \"\" " + formats)},
        {{"--tag", "a", file, "--format"}, usage("--format: needs FORMAT")},
        {{"--tag", "a", file, "--output"}, usage("--output: needs FILE")},
        {{"--output=", "--tag", "a", file}, usage("--output: \"\" names no file")},
        {{"--output", "", "--tag", "a", file}, usage("--output: \"\" names no file")},
        {{"--files", "--output"}, usage("--output: needs FILE")},
        {{file, "--tag"}, usage("--tag: needs TAG")},
        {{"--tag", "a", "--ext", "", "--scan", file},
         usage("--ext: \"\" is no extension; --ext '*' takes every name")},
        {{"--tag", "a", "--ext=", file},
         usage("--ext: \"\" is no extension; --ext '*' takes every name")},
        {{"--files=yes", file}, usage("--files: takes no value")},
        {{"--null=", file}, usage("--null: takes no value")},
        {{"--files", "--scan"}, usage("--scan: needs DIR")},
        {{"--files", "--files-from"}, usage("--files-from: needs LIST")},
        {{"--tag", "a", "--tags-from"}, usage("--tags-from: needs LIST")},
        {{}, UsageLine},
        {{file}, "tagmill-cli: You forgot to input tag\n"},
        {{"--tag", "a"}, "tagmill-cli: No files added.\n"},
        {{"--option", "4", "--tag", "a"}, "tagmill-cli: No files added.\n"},
        {{"--tags-from", write("empty.txt", ""), file}, "tagmill-cli: You forgot to input tag\n"},
        {{"--format", "xlsx", "--tag", "a", file}, usage("--format xlsx: needs --output FILE")},
    };
    // The joined arguments label each failure, since all cases share the same three checks.
    for (const Case& c : cases) {
        const Result r = runCli(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err) << c.arguments.join(' ').toStdString();
        // Refusals never leave partial rows: standard output stays empty while status 2 tells them
        // apart from per-file failures, which give 1.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// A run with TAGMILL_SIMD naming a vector implementation.
Result runWithSimd(const QString& name, const QStringList& arguments) {
    // The whole environment is copied and only TAGMILL_SIMD is set, so even the empty name reaches
    // the program. The program started is TAGMILL_CLI itself, whatever TAGMILL_CLI_UNDER_TEST
    // says.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAGMILL_SIMD", name);
    process.setProcessEnvironment(environment);
    process.start(TAGMILL_CLI, arguments);
    // Nothing is written to standard input; closing it at once gives end of file to any read.
    process.closeWriteChannel();
    return test::finishCli(process, arguments);
}

// Every implementation the processor runs gives the rows of the default choice; any other name
// is refused before anything else, with what the processor can run.
TEST_F(Cli, AForcedVectorImplementationRunsOnlyWhenTheProcessorCan) {
    // The second element opens as "A" and closes as "a" and still gives a row. The first value
    // holds a comma and quotation marks and must be quoted in CSV, while the control byte \x01 is
    // written bare.
    const QString file = write("a.xml", "<a>\"1\", 2</a><A>\x01</a>");
    const QStringList arguments{"--format", "csv", "--option", "2", "--tag", "a", file};
    // The run with the default choice gives the rows every forced implementation must match byte
    // for byte.
    const Result best = runCli(arguments);
    ASSERT_EQ(best.status, 0);
    ASSERT_EQ(best.out, "Results\r\n\"\"\"1\"\", 2\"\r\n\x01\r\n");
    // Built in the order runnableImplementations gives, joined with ", ", because the refusal
    // messages below list the runnable names the same way.
    QByteArray runnable;
    for (simd::Implementation implementation : simd::runnableImplementations()) {
        const QString name = QString::fromUtf8(simd::nameOf(implementation));
        runnable += (runnable.isEmpty() ? "" : ", ") + name.toUtf8();
        const Result forced = runWithSimd(name, arguments);
        EXPECT_EQ(forced.status, 0) << name.toStdString();
        EXPECT_EQ(forced.out, best.out) << name.toStdString();
        EXPECT_TRUE(forced.err.isEmpty()) << name.toStdString();
    }
    // An empty TAGMILL_SIMD behaves as if it were not set and gives the same rows.
    EXPECT_EQ(runWithSimd("", arguments).out, best.out);
    // Takes whichever of "avx2" and "neon" the runnable list does not name: with avx2 runnable the
    // refused name is "neon", otherwise "avx2". The check below expects that name to be refused as
    // not runnable here.
    const QString unrunnable = runnable.contains("avx2") ? "neon" : "avx2";
    const Result lacking = runWithSimd(unrunnable, arguments);
    EXPECT_EQ(lacking.status, 2);
    EXPECT_EQ(lacking.err, "tagmill-cli: TAGMILL_SIMD=" + unrunnable.toUtf8() +
                               ": this processor cannot run it (it can run: " + runnable + ")\n");
    EXPECT_TRUE(lacking.out.isEmpty());
    // Names are matched exactly: a different case, an unknown word and a trailing space are all
    // refused as no such implementation, with the runnable list given.
    for (const QString unknown : {"AVX2", "fastest", "sse2 "}) {
        const Result r = runWithSimd(unknown, arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tagmill-cli: TAGMILL_SIMD=" + unknown.toUtf8() +
                             ": no such implementation (this processor can run: " + runnable +
                             ")\n");
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Refused even when nothing would be searched.
    EXPECT_EQ(runWithSimd("fastest", {"--version"}).status, 2);
}

// The help is compared byte for byte, so any change to the option lines the program prints has to
// be made here as well; it starts with the same usage lines.
const QByteArray HelpText =
    UsageLine +
    "  --option N         1 whole element (default), 2 value, 3 whole line, 4 quoted, 5 none\n"
    "  --tag TAG          add TAG to the tag list\n"
    "  --tags-from LIST   add each line of the file LIST (- standard input) as a tag\n"
    "  --with-filename    give each row the entry of its file too\n"
    "  --format FORMAT    jsonl (default), csv, report, comma, tab, or xlsx (needs --output)\n"
    "  --output FILE      write to FILE, replaced once whole, instead of standard output\n"
    "  --files            print the file list and search nothing\n"
    "  --ext EXT          folder scans add only names ending in .EXT\n"
    "  --scan DIR         add every openable file below the folder DIR\n"
    "  --progress         show the progress line on standard error, even if not a terminal\n"
    "  --no-progress      never show the progress line\n"
    "  --files-from LIST  add each line of the file LIST (- standard input) as a file entry\n"
    "  -0, --null         lists are split at NUL bytes, and --files ends each entry with one\n"
    "  --rows-from ROWS   write the JSON lines rows of ROWS (- standard input), search nothing\n"
    "  FILE               add FILE as it is, - standard input; after -- every argument is a FILE\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n";

// --help and --version answer on standard output, whatever else the line holds before "--", a
// slip or a whole run included; nothing is searched and no output file is made.
TEST_F(Cli, HelpAndVersionWinOverTheRestOfTheLine) {
    // The output path is never created: a run that searched and wrote would leave it behind, which
    // the check after the loop rules out.
    const QString file = write("a.xml", "<a>1</a>");
    const QString output = pathOf("out.txt");
    // TAGMILL_VERSION is a string literal joined at compile time to the program name and a line
    // feed.
    const QByteArray version = "tagmill-cli " TAGMILL_VERSION "\n";
    // The version must be three dotted numbers; ASSERT ends the test at once if the build gives
    // anything else.
    ASSERT_TRUE(QRegularExpression("^tagmill-cli \\d+\\.\\d+\\.\\d+\n$")
                    .match(QString::fromUtf8(version))
                    .hasMatch());
    struct Case {
        QStringList arguments;
        QByteArray out;
    };
    // The first of --help and --version on the line wins. Slips before them (a bad --option value,
    // an unknown option, "--tag" whose value would be "--help") and a line that would search do
    // not stop the answer; after "--", "--version" is a file name.
    const Case cases[] = {
        {{"--help"}, HelpText},
        {{"--version"}, version},
        {{"--tag", "a", file, "--output", output, "--help"}, HelpText},
        {{"--option", "6", "--version"}, version},
        {{"--bogus", "--help"}, HelpText},
        {{"--tag", "--help"}, HelpText},
        {{"--version", "--help"}, version},
        {{"--help", "--version"}, HelpText},
        {{"--files", "--version", "--scan"}, version},
        {{"--help", "--", "--version"}, HelpText},
    };
    for (const Case& c : cases) {
        const Result r = runCli(c.arguments);
        EXPECT_EQ(r.status, 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.out, c.out) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << c.arguments.join(' ').toStdString();
    }
    // The case with "--output" before "--help" must not have opened the output file either.
    EXPECT_FALSE(QFile::exists(output));
}

// After "--" they are file names like any other, and "--help=x" is no option at all.
TEST_F(Cli, HelpAndVersionAfterTheEndOfOptionsAreFiles) {
    // After "--" both names are plain entries, listed one per line as --files lists any entry.
    const Result files = runCli({"--files", "--", "--help", "--version"});
    EXPECT_EQ(files.status, 0);
    EXPECT_EQ(files.out, "--help\n--version\n");
    EXPECT_TRUE(files.err.isEmpty());
    // Searched as a file, "--help" is a missing file: status 1 and the system's message, while
    // jsonl writes no header and so standard output stays empty.
    const Result search = runCli({"--tag", "a", "--", "--help"});
    EXPECT_EQ(search.status, 1);
    EXPECT_TRUE(search.out.isEmpty());
    EXPECT_EQ(search.err, "tagmill-cli: --help: No such file or directory\n");
    // Like the other valueless options, --help with a value is a usage slip, exit 2, and is not
    // answered.
    const Result valued = runCli({"--help=x"});
    EXPECT_EQ(valued.status, 2);
    EXPECT_EQ(valued.err,
              "tagmill-cli: --help: takes no value\ntagmill-cli: try 'tagmill-cli --help'\n");
}

// An answer that could not be written is not an answer given.
TEST_F(Cli, HelpToAFullDeviceFails) {
    // Writes to /dev/full always fail with no space left; the answer counts as failed, exit 1, and
    // the message names standard output.
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        // Standard output goes to the device, so only the status and standard error can be read
        // back.
        process.setStandardOutputFile("/dev/full");
        process.start(cliProgram(), {option});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1) << option;
        EXPECT_EQ(process.readAllStandardError(),
                  "tagmill-cli: standard output: No space left on device\n")
            << option;
    }
}

TEST_F(Cli, JsonLinesEscapeExactly) {
    const QString file = write("q.xml", "<v>\"\\\r\n\t\b\f\x01\x1f caf\xC3\xA9 \x7f/</v><v></v>");
    // The tag "V" finds the lowercase v elements.
    const Result r = runCli({"--option", "2", "--tag", "V", file});
    EXPECT_EQ(r.status, 0);
    const QByteArray entry = file.toUtf8();
    EXPECT_EQ(r.out,
              "{\"file\":\"" + entry +
                  "\",\"value\":\"\\\"\\\\\\r\\n\\t\\b\\f\\u0001\\u001f caf\xC3\xA9 \x7f/\"}\n"
                  "{\"file\":\"" +
                  entry + "\",\"value\":\"\"}\n");
    EXPECT_TRUE(r.err.isEmpty());
}

// The header "Results" and each row end in CR LF. Only values holding a comma, a quotation mark or
// a line break are quoted, with inner quotation marks doubled; the empty value gives an empty
// line.
TEST_F(Cli, CsvQuotesOnlyWhereNeeded) {
    const QString file =
        write("c,1.xml", "<v>plain</v><v>a,b</v><v>say \"hi\"</v><v>l1\r\nl2</v><v></v>");
    // The file name holds a comma, so in the Filename column it must come quoted.
    const QByteArray quotedEntry = "\"" + file.toUtf8() + "\"";
    const Result plain = runCli({"--format", "csv", "--option", "2", "--tag", "v", file});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out,
              "Results\r\nplain\r\n\"a,b\"\r\n\"say \"\"hi\"\"\"\r\n\"l1\r\nl2\"\r\n\r\n");
    // Every option here is in its "=" form and must act as the spaced form.
    const Result named = runCli({"--format=csv", "--with-filename", "--option=2", "--tag=v", file});
    // The header "Filename,Results\r\n" is 18 bytes, so the search for CR LF starting at byte 18
    // finds the end of the first row; the +2 keeps that CR LF, leaving header and first row.
    EXPECT_EQ(named.out.left(named.out.indexOf("\r\n", 18) + 2),
              "Filename,Results\r\n" + quotedEntry + ",plain\r\n");
}

// The missing file comes first and the good one twice; every file is still searched in order, and
// the status ends as 1.
TEST_F(Cli, FailuresAreReportedPerFileAndTheRunGoesOn) {
    const QString good = write("good.xml", "<x>1</x>");
    const QString bad = write("bad.xml", "<x</x><x>2</x>");
    const QString missing = pathOf("missing.xml");
    const Result r =
        runCli({"--option", "2", "--tag", "x", "--format", "csv", missing, good, bad, good});
    EXPECT_EQ(r.status, 1);
    // The rows are good's 1, the 2 that bad.xml still gives after its broken element, and good's 1
    // again.
    EXPECT_EQ(r.out, "Results\r\n1\r\n2\r\n1\r\n");
    const QList<QByteArray> lines = r.err.split('\n');
    // Two messages, each ended by a line feed, split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "tagmill-cli: " + missing.toUtf8() + ": No such file or directory");
    // Only the prefix of bad.xml's message is fixed; the reason text is left free.
    EXPECT_TRUE(lines[1].startsWith("tagmill-cli: " + bad.toUtf8() + ": "));
}

// Option 5 reads no file: the folder, which exists but fails at once when read, would show up on
// standard error and in the status.
TEST_F(Cli, OptionFiveAndEmptyFilesGiveNoRows) {
    const QString file = write("a.xml", "<a>1</a>");
    const QString empty = write("e.xml", "");
    make({"folder/", "folder/inside.xml"});
    const QString folder = pathOf("folder");
    // With option 5 the output is just the CSV header: neither the file nor the folder gives a
    // row, standard error stays empty and the status is 0.
    Result r =
        runCli({"--option", "5", "--tag", "a", "--format", "csv", "--with-filename", file, folder});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Filename,Results\r\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    // An empty file is not a failure: no rows, no message, status 0, and jsonl writes nothing at
    // all.
    r = runCli({"--tag", "a", empty});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(Cli, EmptyTagAndDoubleDash) {
    // The path written is absolute, and "--" ends the options before it.
    const QString file = write("-dash.xml", "<a>1</a><b>x</>");
    // With the empty tag under the default option the single row is the whole text of the file,
    // written bare in CSV since it holds no comma, quotation mark or line break.
    const Result r = runCli({"--tag", "", "--format", "csv", "--", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Results\r\n<a>1</a><b>x</>\r\n");
}

// "-" is standard input (searched in StandardInputTest); the file of that name in the working
// folder is "./-". --files only names "-", without reading standard input.
TEST_F(Cli, TheFileNamedDashIsDotSlashDash) {
    // Only "some" holds a file named "-"; "none" is left empty.
    make({"none/", "some/"});
    write("some/-", "<a>1</a>");
    const QStringList arguments{"--tag", "a", "--format", "csv", "./-"};
    // In "none" the entry "./-" is a missing file: status 1, its message, and still the CSV header
    // on standard output.
    Result r = runCli(arguments, {}, pathOf("none"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Results\r\n");
    EXPECT_EQ(r.err, "tagmill-cli: ./-: No such file or directory\n");
    r = runCli(arguments, {}, pathOf("some"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Results\r\n<a>1</a>\r\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    // Given to --files, "-" is listed as it stands; standard input is not read for it.
    r = runCli({"--files", "-"}, {}, pathOf("none"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "-\n");
}

// The tree holds upper and mixed case extensions, a name with no dot, "x..xml", a hidden folder
// and two levels of subfolders, so that both the order of a scan and the --ext matching are fixed
// by the lists below.
TEST_F(Cli, ScansAndFilesJoinTheListInCommandLineOrder) {
    make({"a.xml", "B.XML", "c.txt", "noext", "x..xml", "sub/", "sub/d.Xml", "sub/e.json",
          ".h/", ".h/f.xml", "sub/deeper/", "sub/deeper/g.xml"});
    const QString r = m_dir.path();
    // The expected order: a folder's own files, a.xml before B.XML, then its subfolders, .h before
    // sub, and the same again inside each subfolder.
    const QStringList everyFile{r + "/a.xml",     r + "/B.XML",      r + "/c.txt",
                                r + "/noext",     r + "/x..xml",     r + "/.h/f.xml",
                                r + "/sub/d.Xml", r + "/sub/e.json", r + "/sub/deeper/g.xml"};
    const QStringList xmlFiles{r + "/a.xml",    r + "/B.XML",     r + "/x..xml",
                               r + "/.h/f.xml", r + "/sub/d.Xml", r + "/sub/deeper/g.xml"};
    const QStringList sub{r + "/sub/d.Xml", r + "/sub/e.json", r + "/sub/deeper/g.xml"};
    struct Case {
        QStringList arguments;
        QStringList entries;
    };
    // --ext matches without regard to case and applies to every scan on the line, wherever it
    // stands; the last --ext wins; "*" takes every name; ".xml" matches only "x..xml"; a value
    // with a space matches nothing. A repeated scan lists its files again, an empty --scan adds
    // nothing, and after "--" "--scan" is a file.
    const Case cases[] = {
        {{"--files", "--scan", r}, everyFile},
        {{"--scan=" + r + "/", "--files"}, everyFile},
        {{"--files", "--ext", "xml", "--scan", r}, xmlFiles},
        {{"--files", "--scan", r, "--ext=XML"}, xmlFiles},
        {{"--ext", "txt", "--files", "--scan", r, "--ext", "xml"}, xmlFiles},
        {{"--files", "--ext", "*", "--scan", r}, everyFile},
        {{"--files", "--ext", ".xml", "--scan", r}, {r + "/x..xml"}},
        {{"--files", "--ext", " xml", "--scan", r}, {}},
        {{"--files", "--ext", "xml"}, {}},
        {{"--files", "one", "--scan", r + "/sub", "two", "--scan", r + "/sub", "--", "--scan", r},
         QStringList{"one"} + sub + QStringList{"two"} + sub + QStringList{"--scan", r}},
        {{"--files", "--scan", "", "x"}, {"x"}},
        {{"--files"}, {}},
    };
    for (const Case& c : cases) {
        const Result result = runCli(c.arguments);
        // The trace names the case for every check that follows in this pass.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, lines(c.entries));
        EXPECT_TRUE(result.err.isEmpty());
    }
    // A folder to scan that is not one, or not there, is named; the rest is listed all the same.
    const Result missing =
        runCli({"--files", "--scan", r + "/a.xml", "--scan", r + "/absent", "x"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "x\n");
    EXPECT_EQ(missing.err, "tagmill-cli: " + r.toUtf8() + "/a.xml: Not a directory\n"
                           "tagmill-cli: " + r.toUtf8() + "/absent: No such file or directory\n");
    // A line whose only input is a failed scan ends with status 1 and that message alone, not with
    // the "No files added." refusal.
    const Result searched = runCli({"--tag", "a", "--scan", r + "/absent"});
    EXPECT_EQ(searched.status, 1);
    EXPECT_EQ(searched.err,
              "tagmill-cli: " + r.toUtf8() + "/absent: No such file or directory\n");
}

// A list file may be UTF-8 with or without a byte order mark, or UTF-16 either way round. Bytes
// that are not UTF-8 are read so that \xe9 gives é and \x93, \x94 the curly quotation marks, as
// the expected entries show.
TEST_F(Cli, ListFilesGiveEveryLineWhateverTheirEncodingAndLineEnds) {
    const QString text = QString::fromUtf8("/data/é.xml\r\n/data/日本.xml\n");
    const QStringList decoded{QString::fromUtf8("/data/é.xml"),
                              QString::fromUtf8("/data/日本.xml")};
    struct Case {
        QByteArray bytes;
        QStringList entries;
    };
    // CR LF, LF and CR each end one line; blank lines give empty entries, a final line end adds
    // none, spaces are kept, a last line without an end still counts, and an empty file adds
    // nothing.
    const Case cases[] = {
        {*encodeAs(text, test::FileForm::Utf8), decoded},
        {*encodeAs(text, test::FileForm::Utf8Mark), decoded},
        {*encodeAs(text, test::FileForm::Utf16LE), decoded},
        {*encodeAs(text, test::FileForm::Utf16BE), decoded},
        {"caf\xe9.xml\r\n\x93q\x94.xml", {QString::fromUtf8("café.xml"), "\u201cq\u201d.xml"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\rb\r", {"a", "", "b"}},
        {"a\r\nb\nc\rd\n\r\ne", {"a", "b", "c", "d", "", "e"}},
        {"\n\n x \n", {"", "", " x "}},
        {"last", {"last"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The same list file is rewritten for each case.
        const QString list = write("list.txt", c.bytes);
        // The listed entries must stand between "first" and "last", in the list's place on the
        // line.
        const Result result = runCli({"--files", "first", "--files-from", list, "last"});
        // Percent-encoding makes control bytes and line ends readable in the trace.
        SCOPED_TRACE(c.bytes.toPercentEncoding().toStdString());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, lines(QStringList{"first"} + c.entries + QStringList{"last"}));
        EXPECT_TRUE(result.err.isEmpty());
    }
}

// The tag list becomes c, b, d, a, e, c from --tag, a UTF-16 list file, --tag=, a one-line list
// without a line end, and --tag again.
TEST_F(Cli, TagListsJoinTheTagsInCommandLineOrder) {
    const QString file = write("t.xml", "<a>1</a><b>2</b><c>3</c><d>4</d><e>5</e>");
    const QString bd = write("bd.txt", *encodeAs("b\r\nd\r\n", test::FileForm::Utf16LE));
    const QString e = write("e.txt", "e");
    const Result r = runCli({"--option", "2", "--format", "csv", "--tag", "c", "--tags-from", bd,
                             "--tag=a", "--tags-from=" + e, "--tag", "c", file});
    EXPECT_EQ(r.status, 0);
    // The rows follow the tag list, not the file: 3, 2, 4, 1, 5, then 3 again for the repeated c.
    EXPECT_EQ(r.out, "Results\r\n3\r\n2\r\n4\r\n1\r\n5\r\n3\r\n");
    EXPECT_TRUE(r.err.isEmpty());
}

// A list file that cannot be loaded ends the run with status 2 and nothing on standard output,
// before any search or listing; only the first such list is reported.
TEST_F(Cli, AListFileThatCannotBeLoadedStopsEverything) {
    const QString file = write("a.xml", "<a>1</a>");
    const QString list = write("list.txt", file.toUtf8());
    const QString missing = pathOf("missing.txt");
    const QString folder = m_dir.path();
    struct Case {
        QStringList arguments;
        QByteArray err;
    };
    // The message here is "File not found" or "Is a directory", not the system wording used for
    // searched files. An empty list name gives an empty name in the message, and a failing
    // --tags-from stops the run before a later --files-from is loaded.
    const Case cases[] = {
        {{"--tag", "a", file, "--files-from", missing},
         "tagmill-cli: " + missing.toUtf8() + ": File not found\n"},
        {{"--tags-from", missing, "--files-from", list},
         "tagmill-cli: " + missing.toUtf8() + ": File not found\n"},
        {{"--files", "--files-from=no/such.txt"}, "tagmill-cli: no/such.txt: File not found\n"},
        {{"--tags-from", "", file}, "tagmill-cli: : File not found\n"},
        {{"--tag", "a", "--files-from", folder, "--files-from", missing},
         "tagmill-cli: " + folder.toUtf8() + ": Is a directory\n"},
        {{"--files", "--files-from", list, "--tags-from", folder},
         "tagmill-cli: " + folder.toUtf8() + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        const Result result = runCli(c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST_F(Cli, ScansAgreeWithTheRulesOnRandomTrees) {
    // Six seeds, each a tree of its own; seed % 3 puts 0 to 2 slashes after the root, seed 1 one
    // and seed 3 none, so that trailing slashes in --scan are covered.
    for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const RandomTree tree(seed);
        // A tree that could not be built ends the test here, before any scan runs on it.
        ASSERT_FALSE(HasFailure());
        const QString start = QFile::decodeName(tree.root()) + QString(int(seed % 3), u'/');
        // The empty extension stands for no --ext at all; the others cover case, another
        // extension, "*" and a leading dot.
        for (const QString extension : {"", "xml", "XmL", "txt", "*", ".xml"}) {
            SCOPED_TRACE(extension.toStdString());
            QStringList arguments{"--files", "--scan", start};
            if (!extension.isEmpty())
                arguments << "--ext" << extension;
            const Result result = runCli(arguments);
            // referenceScan gives the entries the rules call for, in their order, for the same
            // start and extension.
            EXPECT_EQ(result.out, lines(referenceScan(start, extension)));
            // What the rules leave out (names with "?", "~" files, links to nowhere) is named,
            // and then the status says so.
            EXPECT_EQ(result.status, result.err.isEmpty() ? 0 : 1);
            for (const QByteArray& line : result.err.split('\n')) {
                // Each message must name a path under the tree, never an unrelated one.
                EXPECT_TRUE(line.isEmpty() || line.startsWith("tagmill-cli: " + tree.root()))
                    << line.data();
            }
        }
    }
}

// JSON text for a string, escaped as the runner's lines are.
QByteArray jsonString(const QString& text) {
    // The reference escapes the text's UTF-8 bytes one by one, as the runner's lines are expected
    // to.
    const QByteArray utf8 = text.toUtf8();
    const std::string escaped =
        test::jsonEscapedByteByByte({utf8.constData(), std::size_t(utf8.size())});
    return "\"" + QByteArray(escaped.data(), qsizetype(escaped.size())) + "\"";
}

// One row as the runner writes it, "file" first.
QByteArray jsonLine(const QString& file, const QString& value) {
    // No line feed is added; callers put one after each line.
    return "{\"file\":" + jsonString(file) + ",\"value\":" + jsonString(value) + "}";
}

// Seed 99 makes the same 30 files on every run; each tenth file, 0, 10 and 20, holds 30000
// characters, the rest up to 199.
TEST_F(Cli, AgreesWithTheRulesOnARandomCorpus) {
    QRandomGenerator random(99);
    QStringList files;
    QStringList texts;
    for (int i = 0; i < 30; ++i) {
        const QString text = randomMarkup(random, i % 10 == 0 ? 30000 : int(random.bounded(200)));
        // The file forms are cycled in turn, so every form gets several files.
        const FileForm form = AllFileForms[i % std::size(AllFileForms)];
        const auto bytes = encodeAs(text, form);
        // A text that the form cannot hold gives no bytes and no file; skipping both lists keeps
        // files and texts at the same index.
        if (!bytes)
            continue;
        // The text the runner should see once the bytes are decoded, which the oracle is given
        // instead of the bytes.
        texts.append(referenceDecode(*bytes));
        files.append(write(QString("r%1.xml").arg(i), *bytes));
    }
    // The tags include a non-ASCII name and the empty tag.
    const QStringList tags{"td", "préis", "a", ""};
    // Options 1 to 4 only: option 5 gives no rows, as shown above.
    for (int option = 1; option <= 4; ++option) {
        QByteArrayList expected;
        int failures = 0;
        for (qsizetype f = 0; f < files.size(); ++f) {
            // A file that decodes to no text gives no rows and no failure, as the empty file above
            // did.
            if (texts[f].isEmpty())
                continue;
            const OracleResult r = oracleExtract(ExtractionOption(option), texts[f], tags);
            for (const QString& v : r.values)
                expected.append(jsonLine(files[f], v));
            // The runner must print one message line per failure the oracle counts, and end with
            // status 1 when any occurred.
            failures += r.failures;
        }
        QStringList arguments{"--option", QString::number(option)};
        for (const QString& tag : tags)
            arguments << "--tag" << tag;
        const Result r = runCli(arguments + files);
        SCOPED_TRACE(option);
        // Compared as bytes: a JSON reader would hide the order of the keys and the escapes.
        QByteArrayList actual = r.out.split('\n');
        // The part after the last line feed must be empty, so that the output ends in one.
        ASSERT_TRUE(actual.takeLast().isEmpty()) << "every line ends in a line feed";
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i;
        EXPECT_EQ(r.err.count('\n'), failures);
        EXPECT_EQ(r.status, failures > 0 ? 1 : 0);
    }
}

// Runs in the temporary folder, so that the entries, and with them the report's widths, are
// the short names given.
class TableFormats : public Cli {
protected:
    // The files sit in the fixture's folder; runs are started there and given the bare names, so
    // entries such as "a.xml" set the column widths.
    void SetUp() override {
        write("a.xml", "<v>12</v><v>x,y</v>");
        write("long_name.xml", "<v>7</v>");
        write("none.xml", "<w>0</w>");
        // "é" is one UTF-16 unit though two bytes, "😀" two units and four bytes.
        write("w.xml", "<v>\xC3\xA9</v><v>\xF0\x9F\x98\x80</v>");
    }
};

// report pads each column with spaces to its widest cell, counted in UTF-16 units, and ends each
// cell with a tab and each line with CR LF. comma and tab write values bare, even "x,y". tab puts
// all rows on one line.
TEST_F(TableFormats, WriteTheTableByteForByte) {
    const QStringList both{"a.xml", "long_name.xml"};
    const QStringList none{"none.xml"};
    const QStringList one{"long_name.xml"};
    struct Case {
        const char* format;
        bool withFilename;
        QStringList files;
        QByteArray expected;
    };
    const Case cases[] = {
        {"report", true, both,
         "Filename     \tResults\t\r\n"
         "a.xml        \t12     \t\r\n"
         "a.xml        \tx,y    \t\r\n"
         "long_name.xml\t7      \t\r\n"},
        {"report", false, both, "Results\t\r\n12     \t\r\nx,y    \t\r\n7      \t\r\n"},
        {"report", true, none, "Filename\tResults\t\r\n"},
        {"report", false, none, "Results\t\r\n"},
        {"report", true, one, "Filename     \tResults\t\r\nlong_name.xml\t7      \t\r\n"},
        {"report", false, one, "Results\t\r\n7      \t\r\n"},
        {"report",
         false,
         {"w.xml"},
         "Results\t\r\n\xC3\xA9      \t\r\n\xF0\x9F\x98\x80     \t\r\n"},
        {"comma", true, both, "Filename,Results,\r\na.xml,12\r\na.xml,x,y\r\nlong_name.xml,7\r\n"},
        {"comma", false, both, "12,\r\nx,y,\r\n7\r\n"},
        {"comma", true, none, "Filename,Results,\r\n"},
        {"comma", false, none, ""},
        {"comma", true, one, "Filename,Results,\r\nlong_name.xml,7\r\n"},
        {"comma", false, one, "7\r\n"},
        {"tab", true, both, "a.xml\ta.xml\tlong_name.xml\t\r\n"},
        {"tab", false, both, "12\tx,y\t7\t\r\n"},
        {"tab", true, none, "\r\n"},
        {"tab", false, none, "\r\n"},
        {"tab", true, one, "long_name.xml\t\r\n"},
        {"tab", false, one, "7\t\r\n"},
        {"tab", false, {"w.xml"}, "\xC3\xA9\t\xF0\x9F\x98\x80\t\r\n"},
    };
    for (const Case& c : cases) {
        QStringList arguments{"--option", "2", "--tag", "v", "--format", c.format};
        if (c.withFilename)
            arguments << "--with-filename";
        arguments += c.files;
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Started in the fixture's folder, so the bare names given resolve there.
        const Result r = runCli(arguments, {}, m_dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.expected);
        EXPECT_TRUE(r.err.isEmpty());
    }
}

// One row of a run: the entry of its file and its value.
struct RunRow {
    QString file;
    QString value;
};

// The rows of a run, read from its JSON lines.
std::vector<RunRow> rowsOf(const QByteArray& jsonLines) {
    std::vector<RunRow> rows;
    for (const QByteArray& line : jsonLines.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        rows.push_back({row["file"].toString(), row["value"].toString()});
    }
    return rows;
}

// What a table writer writes for these rows, every one ticked.
QByteArray writtenByTable(const std::vector<RunRow>& rows, bool withFilename,
                          bool (*writer)(const ResultsSnapshot&, QIODevice&, std::stop_token)) {
    RowStore store;
    for (const RunRow& row : rows) {
        store.startFile(row.file.toUtf8().toStdString());
        store.append(row.value.toUtf8().toStdString(), true);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer(ResultsSnapshot(withFilename, store), buffer, {}));
    return buffer.data();
}

// The rows come from a jsonl run, then the comma and tab runs must equal what the in-process table
// writers make of those same rows.
TEST_F(Cli, StreamedCommaAndTabEqualTheTableWriters) {
    // The values hold commas, quotation marks, a tab, CR LF, an empty value, é and an emoji; the
    // names of two files hold a comma or quotation marks.
    const QString odd = write("odd,1.xml", "<v>a,b</v><v>say \"hi\"</v><v>t\tu</v><v>l1\r\nl2</v>"
                                           "<v></v><v>caf\xC3\xA9</v><v>\xF0\x9F\x98\x80x</v>");
    const QString empty = write("empty.xml", "<w>1</w>");
    const QString more = write("odd \"2\".xml", "<v>,</v><v>\"</v><v>\t</v>");
    struct Case {
        QStringList files;
        std::size_t rows;
    };
    // odd.xml gives 7 rows, empty.xml none (it has no v element) and "odd \"2\".xml" 3, so the
    // first case has 10.
    const Case cases[] = {{{odd, empty, more}, 10}, {{empty}, 0}, {{more}, 3}};
    for (const Case& c : cases) {
        for (const bool withFilename : {false, true}) {
            QStringList arguments{"--option", "2", "--tag", "v"};
            if (withFilename)
                arguments << "--with-filename";
            arguments += c.files;
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const std::vector<RunRow> rows = rowsOf(runCli(arguments).out);
            // The count checks that every jsonl line was read back as a row.
            ASSERT_EQ(rows.size(), c.rows);
            const Result comma = runCli(QStringList{"--format", "comma"} + arguments);
            const Result tab = runCli(QStringList{"--format", "tab"} + arguments);
            EXPECT_EQ(comma.status, 0);
            EXPECT_EQ(tab.status, 0);
            EXPECT_EQ(comma.out,
                      writtenByTable(rows, withFilename, writeCommaDelimited));
            EXPECT_EQ(tab.out, writtenByTable(rows, withFilename, writeTabDelimited));
        }
    }
}

// One CSV field as the rules give it: quoted when it holds a comma, a quotation mark, CR or LF,
// each quotation mark doubled.
QByteArray csvField(const QByteArray& text) {
    // Compiled once and kept for every call. "a,b" becomes "\"a,b\"" and say "hi" becomes "\"say
    // \"\"hi\"\"\"".
    static const QRegularExpression special("[,\"\r\n]");
    if (!QString::fromUtf8(text).contains(special))
        return text;
    return '"' + QByteArray(text).replace("\"", "\"\"") + '"';
}

// Many files of many short rows go through the workers, each file's rows made where it was
// searched: every streaming format must still read as one writer would make it row by row.
TEST_F(Cli, ManyFilesOfManyRowsStreamExactly) {
    QStringList files;
    std::vector<RunRow> rows;
    // 150 files go through the runner in one line, so the rows of many files must come out in file
    // order.
    for (int f = 0; f < 150; ++f) {
        // Files without rows first and here and there, a few with several batches of values.
        const int values = f < 2 || f % 23 == 5 ? 0 : f % 40 == 9 ? 40000 : (f * 53) % 300;
        // The leading w element never matches the tag v, so a file with no values still has
        // markup.
        QByteArray markup = "<w>none</w>";
        QStringList fileValues;
        for (int v = 0; v < values; ++v) {
            QByteArray value = QByteArray::number(f) + "." + QByteArray::number(v);
            // Value 0 and each ninth gets a comma and quotation marks for CSV quoting, each
            // fourteenth otherwise a tab, backslash and \x01 for JSON escapes, each thirty-first
            // otherwise CR LF.
            value += v % 9 == 0 ? ",\"q\"" : v % 14 == 0 ? "\t\\\x01" : v % 31 == 0 ? "\r\n" : "";
            markup += "<v>" + value + "</v>\n";
            fileValues.append(QString::fromUtf8(value));
        }
        const QString file =
            write(QString(f % 4 == 0 ? "m%1,\"n\".xml" : "m%1.xml").arg(f), markup);
        files.append(file);
        for (const QString& value : fileValues)
            rows.push_back({file, value});
    }
    // jsonl and csv are built by the rules here; comma and tab come from the table writers.
    for (const bool withFilename : {false, true}) {
        QByteArray jsonl;
        QByteArray csv = withFilename ? "Filename,Results\r\n" : "Results\r\n";
        for (const RunRow& row : rows) {
            jsonl += jsonLine(row.file, row.value) + "\n";
            csv += (withFilename ? csvField(row.file.toUtf8()) + "," : QByteArray()) +
                   csvField(row.value.toUtf8()) + "\r\n";
        }
        const QByteArray comma = writtenByTable(rows, withFilename, writeCommaDelimited);
        const QByteArray tab = writtenByTable(rows, withFilename, writeTabDelimited);
        // The pairs hold references to the four expected outputs, which live until the end of this
        // pass.
        const std::pair<QString, const QByteArray&> cases[] = {
            {"jsonl", jsonl}, {"csv", csv}, {"comma", comma}, {"tab", tab}};
        for (const auto& [format, expected] : cases) {
            QStringList arguments{"--option", "2", "--tag", "v", "--format", format};
            if (withFilename)
                arguments << "--with-filename";
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const Result r = runCli(arguments + files);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.err.isEmpty());
            // 1 << 20 is 1048576 bytes, so each output must take more than one write to come out.
            ASSERT_GT(expected.size(), 1 << 20) << "more than one write's worth";
            // Megabytes: the place where they part says more than the whole.
            qsizetype at = 0;
            while (at < r.out.size() && at < expected.size() && r.out[at] == expected[at])
                ++at;
            EXPECT_EQ(r.out.size(), expected.size());
            EXPECT_EQ(r.out.mid(at, 60), expected.mid(at, 60)) << "at byte " << at;
        }
    }
}

// The formats written as text to standard output; xlsx needs --output and is checked on its own.
const QStringList EveryFormat{"jsonl", "csv", "report", "comma", "tab"};

// The target already holds text, and afterwards must hold exactly what the same run writes to
// standard output, for each format and both ways of naming the output.
TEST_F(Cli, OutputGoesToTheFileAndNothingToStandardOutput) {
    const QString file = write("a.xml", "<v>1</v><v>x,\"y\"</v><v>caf\xC3\xA9</v>");
    const QString target = write("out.txt", "earlier\r\n");
    for (const QString& format : EveryFormat) {
        for (const bool joined : {false, true}) {
            const QStringList arguments{"--with-filename", "--option=2", "--tag", "v",
                                        "--format",        format,       file};
            const QStringList output =
                joined ? QStringList{"--output=" + target} : QStringList{"--output", target};
            SCOPED_TRACE((arguments + output).join(' ').toStdString());
            const QByteArray expected = runCli(arguments).out;
            ASSERT_FALSE(expected.isEmpty());
            const Result r = runCli(output + arguments);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_TRUE(r.err.isEmpty());
            EXPECT_EQ(read(target), expected);
        }
    }
    // --output also takes the file list of --files.
    const Result listed = runCli({"--files", file, "--output", target});
    EXPECT_EQ(listed.status, 0);
    EXPECT_TRUE(listed.out.isEmpty());
    EXPECT_EQ(read(target), file.toUtf8() + "\n");
}

// A missing file between two good ones: its message still goes to standard error, status 1, and
// the output file holds what standard output would have held.
TEST_F(Cli, FileFailuresStillGoToStandardErrorWhileTheOutputIsWritten) {
    const QString good = write("good.xml", "<x>1</x>");
    const QString missing = pathOf("missing.xml");
    const QString target = pathOf("out.txt");
    const QByteArray failure = "tagmill-cli: " + missing.toUtf8() + ": No such file or directory\n";
    for (const QString& format : EveryFormat) {
        SCOPED_TRACE(format.toStdString());
        const QStringList arguments{"--option", "2",  "--tag", "x", "--format",
                                    format,     good, missing, good};
        const Result toStandardOutput = runCli(arguments);
        const Result toFile = runCli(arguments + QStringList{"--output", target});
        EXPECT_EQ(toFile.status, 1);
        EXPECT_EQ(toFile.err, failure);
        EXPECT_TRUE(toFile.out.isEmpty());
        EXPECT_EQ(read(target), toStandardOutput.out);
        EXPECT_EQ(toStandardOutput.err, failure);
    }
}

// An output that cannot be opened ends the run with status 1 and one message naming it, for xlsx
// as for the text formats.
TEST_F(Cli, AnOutputThatCannotBeOpenedStopsTheRun) {
    const QString file = write("a.xml", "<v>1</v>");
    make({"folder/"});
    const QString kept = write("folder/kept.txt", "kept");
    const QString absent = pathOf("absent/out.txt");
    const QString folder = pathOf("folder");
    struct Case {
        QString target;
        QByteArray reason;
    };
    const Case cases[] = {
        {absent, "No such file or directory"},
        {folder, "Is a directory"},
    };
    for (const QString& format : EveryFormat + QStringList{"xlsx"}) {
        for (const Case& c : cases) {
            const QStringList arguments{"--tag",    "v",      "--format", format,
                                        "--output", c.target, file};
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const Result r = runCli(arguments);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "tagmill-cli: " + c.target.toUtf8() + ": " + c.reason + "\n");
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    // No folder was made for the absent path, and the existing folder holds only its earlier file,
    // unchanged.
    EXPECT_FALSE(QFileInfo::exists(pathOf("absent")));
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"kept.txt"});
    EXPECT_EQ(read(kept), "kept");
}

// stat follows links, so a link to a pipe counts as a pipe; a path that cannot be stat'ed is not
// one.
bool isPipe(const QString& path) {
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

TEST_F(Cli, APipeNamedAsTheOutputIsWrittenToAndStaysAPipe) {
    const QString file = write("a.xml", "<v>1</v><v>x,y</v>");
    const QString pipe = pathOf("pipe");
    // Only the owner can read or write the pipe.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& format : EveryFormat) {
        const QStringList arguments{"--option", "2", "--tag", "v", "--format", format, file};
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Opened without waiting for a writer, so that the program can be started after it.
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const Result r = runCli(arguments + QStringList{"--output", pipe});
        char bytes[4096];
        // One read of whatever the run left in the pipe; a failed read gives -1, taken as no bytes
        // by the max below.
        const ssize_t size = ::read(reader, bytes, sizeof bytes);
        ::close(reader);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.isEmpty());
        EXPECT_EQ(QByteArray(bytes, std::max<ssize_t>(size, 0)), runCli(arguments).out);
        // The named pipe must still be a pipe after the run, not replaced by a file of the same
        // name.
        ASSERT_TRUE(isPipe(pipe));
    }
}

// Every way of writing the output: each format, and the file list.
QList<QStringList> everyOutput(const QString& file) {
    // Each format, xlsx included, and --files, each without --output so callers can add their own.
    QList<QStringList> outputs;
    for (const QString& format : EveryFormat + QStringList{"xlsx"})
        outputs.append({"--option", "2", "--tag", "v", "--format", format, file});
    outputs.append({"--files", file});
    return outputs;
}

// Like /dev/null, made for the test: the system's own nodes are never written.
TEST_F(Cli, ADeviceNamedAsTheOutputIsWrittenToAndStaysADevice) {
    // mknod needs root, so other users skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QString file = write("a.xml", "<v>1</v>");
    const QString node = pathOf("null");
    // The node's numbers are checked again after each run to show that it was written through and
    // not replaced.
    ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    for (const QStringList& arguments : everyOutput(file)) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result r = runCli(arguments + QStringList{"--output", node});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, 3));
        // Only the input and the node stay in the folder: nothing is left beside the device.
        EXPECT_EQ(
            QDir(m_dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"a.xml", "null"}));
    }
}

// chain links to relative, which holds "real/out" resolved from the folder the link sits in; the
// real file has mode 0640.
TEST_F(Cli, LinksAreWrittenThroughAndPermissionsKept) {
    const QString file = write("a.xml", "<v>1</v>");
    make({"real/"});
    const QString target = write("real/out", "earlier");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_EQ(::symlink("real/out", QFile::encodeName(pathOf("relative")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(pathOf("relative")).constData(),
                        QFile::encodeName(pathOf("chain")).constData()),
              0);
    for (const QStringList& arguments : everyOutput(file)) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result r = runCli(arguments + QStringList{"--output", pathOf("chain")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // An xlsx has no standard-output run to compare with, so only its zip signature "PK" is
        // checked.
        if (!arguments.contains("xlsx"))
            EXPECT_EQ(read(target), runCli(arguments).out);
        else
            EXPECT_TRUE(read(target).startsWith("PK"));
        // Both links must still point where they did, and the file behind them keep its
        // permissions and stay alone in its folder.
        EXPECT_EQ(QFileInfo(pathOf("chain")).symLinkTarget(), pathOf("relative"));
        EXPECT_EQ(QFileInfo(pathOf("relative")).symLinkTarget(), target);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_EQ(
            QDir(pathOf("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"out"});
    }
}

// Folder permissions bind only users other than root: the runner runs as nobody. The list
// ends with a missing file, whose message would show that the run searched.
TEST_F(Cli, AnOutputInAReadOnlyFolderIsRefusedBeforeAnyFileIsSearched) {
    // Folder permissions do not bind root, so when run as root the runner is started as the nobody
    // user, 65534, with no extra groups.
    const QString file = write("a.xml", "<v>1</v>");
    make({"read-only/"});
    const QString earlier = write("read-only/out", "earlier");
    const QString readOnly = pathOf("read-only");
    // Both folders are opened to 0755 so the unprivileged user can reach into them, then
    // "read-only" is set to 0555: readable, not writable.
    for (const QString& path : {m_dir.path(), readOnly})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    const QStringList unprivileged{"--reuid=65534", "--regid=65534", "--clear-groups",
                                   cliProgram()};
    // A new name in the folder and the existing file in it are each refused with Permission
    // denied; the missing file's message would show a search, and none may appear.
    for (const QString& target : {readOnly + "/new", earlier}) {
        for (const QStringList& arguments : everyOutput(file)) {
            const QStringList line =
                arguments + QStringList{pathOf("missing.xml"), "--output", target};
            SCOPED_TRACE(line.join(' ').toStdString());
            QProcess process;
            if (::geteuid() == 0)
                process.start("setpriv", unprivileged + line);
            else
                process.start(cliProgram(), line);
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), 1);
            EXPECT_EQ(process.readAllStandardError(),
                      "tagmill-cli: " + target.toUtf8() + ": Permission denied\n");
            EXPECT_EQ(process.readAllStandardOutput(), "");
            // The folder keeps only its earlier file, and that file its earlier text.
            EXPECT_EQ(
                QDir(readOnly).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{"out"});
            EXPECT_EQ(read(earlier), "earlier");
        }
    }
}

// Runs with files limited to a few kilobytes, so that writing the output fails part way as on a
// full disk.
Result runCliWithSmallFiles(const QStringList& arguments) {
    QProcess process;
    // The function runs in the child before the program starts, so the limits bind only that
    // program.
    process.setChildProcessModifier([] {
        // Soft and hard limits of 4096 bytes for any file the program writes.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Ignored, the signal leaves the write to fail with EFBIG instead of ending the program.
        signal(SIGXFSZ, SIG_IGN);
    });
    process.start(cliProgram(), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// 200 values of 100 bytes make over 20000 bytes, far past the 4096-byte limit, in every format.
TEST_F(Cli, AnOutputThatFailsPartWayLeavesTheEarlierFileWhole) {
    QByteArray markup;
    for (int i = 0; i < 200; ++i)
        markup += "<v>" + QByteArray(100, 'a' + char(i % 26)) + "</v>";
    const QString file = write("big.xml", markup);
    const QByteArray earlier = "earlier\r\n";
    const QString target = write("out.txt", earlier);
    // The list of files before the runs, which must be the same after each: nothing left over.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& format : EveryFormat) {
        const QStringList arguments{"--option", "2",        "--tag", "v", "--format",
                                    format,     "--output", target,  file};
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result r = runCliWithSmallFiles(arguments);
        EXPECT_EQ(r.status, 1);
        // The failure is named once with the system's reason, and the earlier file keeps its
        // bytes.
        EXPECT_EQ(r.err, "tagmill-cli: " + target.toUtf8() + ": File too large\n");
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(read(target), earlier);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before)
            << "the unfinished file is removed";
    }
}

TEST_F(Cli, AWorkbookThatFailsPartWayLeavesTheEarlierFileWhole) {
    // One value of 20000 bytes, so that the workbook cannot be written whole under the limit.
    const QString file = write("a.xml", "<v>" + QByteArray(20000, 'x') + "</v>");
    const QByteArray earlier = "an earlier workbook";
    const QString target = write("out.xlsx", earlier);
    const Result r = runCliWithSmallFiles(
        {"--option", "2", "--tag", "v", "--format", "xlsx", "--output", target, file});
    EXPECT_EQ(r.status, 1);
    // The message carries the zip writer's wording and the system's reason; the earlier workbook
    // keeps its bytes and no other file is left.
    EXPECT_EQ(r.err, "tagmill-cli: " + target.toUtf8() +
                         ": Zip generic error ZIP_ERRNO while creating the xlsx file. System "
                         "error: File too large.\n");
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(read(target), earlier);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.xml", "out.xlsx"}));
}

// A device that takes nothing: the first failing write is reported, once, and ends the run.
TEST_F(Cli, AFullStandardOutputIsReportedOnce) {
    // 20000 rows, searched twice, far more than one write, so writing must fail early.
    QByteArray markup;
    for (int i = 0; i < 20000; ++i)
        markup += "<v>" + QByteArray::number(i) + "</v>";
    const QString file = write("a.xml", markup);
    const QString missing = pathOf("missing.xml");
    QList<QStringList> cases;
    for (const QString& format : EveryFormat)
        cases.append({"--option", "2", "--tag", "v", "--format", format, file, file});
    // The file list ends with a missing file; only the write failure may be reported.
    cases.append({"--files", file, missing});
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.setStandardOutputFile("/dev/full");
        process.start(cliProgram(), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Exit 1 and exactly one line: the first failing write is reported once and nothing more
        // follows.
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardError(),
                  "tagmill-cli: standard output: No space left on device\n");
    }
}

// The output piped into "head -n 1": once head has its line and is gone, the runner ends as
// tools in a pipeline do, by SIGPIPE, silently. The list holds enough searching to take seconds,
// and ends with a missing file whose message would show that the runner searched on.
TEST_F(Cli, AReaderThatGoesAwayEndsTheRunQuietly) {
    const QString first = write("first.xml", "<v>first</v><v>second</v>");
    // 8000 w elements and no v: after first.xml the "quiet" run makes no more rows, while "loud"
    // gives one row per copy.
    const QString quiet = write("quiet.xml", QByteArray(8000, 'x').replace('x', "<w>x</w>"));
    const QString loud = write("loud.xml", "<v>more</v>");
    for (const QString& later : {quiet, loud}) {
        SCOPED_TRACE(later.toStdString());
        QByteArray list = first.toUtf8() + "\n";
        // 100000 copies make a search of seconds, and the missing file at the end would show in
        // standard error if the runner went that far.
        for (int i = 0; i < 100000; ++i)
            list += later.toUtf8() + "\n";
        list += pathOf("missing.xml").toUtf8() + "\n";
        const QString listFile = write("list.txt", list);

        QProcess runner;
        QProcess head;
        // The runner's standard output goes into head's standard input; head is started first so
        // the pipe has its reader.
        runner.setStandardOutputProcess(&head);
        head.start("head", {"-n", "1"});
        runner.start(cliProgram(), {"--option", "2", "--tag", "v", "--files-from", listFile});
        ASSERT_TRUE(head.waitForFinished(60000));
        // head takes only the first row of first.xml, though the file gives two.
        EXPECT_EQ(head.readAllStandardOutput(),
                  "{\"file\":\"" + first.toUtf8() + "\",\"value\":\"first\"}\n");
        ASSERT_TRUE(runner.waitForFinished(60000)) << "the runner searched on";
        // The runner is ended by SIGPIPE within the wait, with nothing on standard error, so the
        // missing file was never reached.
        EXPECT_EQ(runner.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(runner.exitCode(), SIGPIPE);
        EXPECT_EQ(runner.readAllStandardError(), "");
    }
}

// The workbook's cells are checked in the spreadsheet writer's own tests; here, that the runner
// writes one, and that what the sheet cannot hold is named and fails the run.
TEST_F(Cli, AWorkbookGoesToItsFileAndWhatDoesNotFitIsNamed) {
    // The first value starts with "=", the second holds 40000 characters, more than the 32,767 a
    // cell holds.
    const QString file = write("a.xml", "<v>=1</v><v>" + QByteArray(40000, 'x') + "</v>");
    const QString workbook = pathOf("out.xlsx");
    const Result r =
        runCli({"--option", "2", "--tag", "v", "--format", "xlsx", "--output", workbook, file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Row 1 is the "Results" header and the "=1" value is row 2, so the long text is in A3. The
    // cut is named, and the run ends with status 1, while the workbook is still written.
    EXPECT_EQ(r.err, "tagmill-cli: " + workbook.toUtf8() +
                         ": 1 text was longer than the 32,767 characters a cell holds and was cut "
                         "to fit: A3.\n");
    EXPECT_TRUE(read(workbook).startsWith("PK"));

    // For a folder that does not exist the workbook fails to open; the reason after the name is
    // left free.
    const Result missingFolder = runCli({"--option", "2", "--tag", "v", "--format", "xlsx",
                                         "--output", pathOf("absent/out.xlsx"), file});
    EXPECT_EQ(missingFolder.status, 1);
    EXPECT_TRUE(
        missingFolder.err.startsWith("tagmill-cli: " + pathOf("absent/out.xlsx").toUtf8() + ": "))
        << missingFolder.err.toStdString();
}

} // namespace
