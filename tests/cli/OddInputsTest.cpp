// What a careless pipeline hands the command line: standard descriptors closed, lists without
// an end, lists of names in more than one encoding.

#include "CliRun.h"
#include "TempFiles.h"

#include <QProcess>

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
    for (int i = 0; i <= 1000000; ++i)
        manyTags += "a\n";
    const QString tags = write("tags.txt", manyTags);
    const QString file = write("f.xml", "<a>x</a>");
    const QString longName = write("long.txt", QByteArray("f.xml\0", 6) + QByteArray(4097, 'x'));
    struct Case {
        QStringList arguments;
        QByteArray err;
    };
    const Case cases[] = {
        {{"--tags-from", "/dev/zero", file},
         "tagmill-cli: /dev/zero: Entry 1 is longer than 65536 bytes\n"},
        {{"--tag", "a", "--files-from", "/dev/zero"},
         "tagmill-cli: /dev/zero: Entry 1 is longer than 4096 bytes\n"},
        {{"--files", "-0", "--files-from", longName},
         "tagmill-cli: " + longName.toUtf8() + ": Entry 2 is longer than 4096 bytes\n"},
        {{"--tags-from", tags, file}, "tagmill-cli: " + tags.toUtf8() + ": More than 1000000 tags\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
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

} // namespace
