// Every writer replaces its file the one way: through links, keeping permissions, writing
// devices directly, refusing what cannot be written before anything is.

#include "output/ReplacingFile.h"
#include "output/spreadsheet/Workbook.h"

#include "TempFiles.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>

namespace tagmill {
namespace {

// Ends in CR LF, so comparing what is read back with Text also checks that the bytes land
// unchanged.
const QByteArray Text = "written whole\r\n";

// One file with one value: just enough for writeWorkbook to make a whole workbook from.
ResultsSnapshot oneRow() {
    RowStore store;
    store.startFile("a.xml");
    store.append("1", true);
    return ResultsSnapshot(true, std::move(store));
}

// The two ways a writer writes: through the device, and by name, as the workbook does.
struct Way {
    const char* name;
    // The streaming way turns replaceFile's empty optional into an empty string, so both ways are
    // checked the same.
    std::function<QString(const QString&)> write; // "PATH: reason", or empty
    // An xlsx workbook is a zip archive, and these are the bytes a zip archive begins with.
    QByteArray start;                             // what the written file starts with
};

const Way Ways[] = {
    {"streaming",
     [](const QString& path) {
         // The writer reports success only when every byte of Text went to the device.
         return replaceFile(path,
                            [](QIODevice& device) { return device.write(Text) == Text.size(); })
             .value_or(QString());
     },
     Text},
    {"workbook", [](const QString& path) { return writeWorkbook(oneRow(), path).failure; },
     "PK\x03\x04"},
};

// lstat rather than stat, so a link is described itself and not its target; the link tests rely on
// this to see that links stay links.
struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class ReplacingFileTest : public test::TempFiles {
protected:
    // The names left in the temporary folder, or in one folder of it; the tests use them to show
    // that nothing was left beside a target.
    QStringList entries(const QString& folder = {}) const {
        return namesIn(m_dir.filePath(folder));
    }
    QString link(const QString& name, const QString& target) {
        const QString path = pathOf(name);
        // symlink keeps the target as given, so a relative target resolves against the link's own
        // folder.
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path)), 0);
        return path;
    }
};

// Like /dev/null, made for the test: the system's own nodes are never written.
TEST_F(ReplacingFileTest, WritesACharacterDeviceAndLeavesItADevice) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QString node = pathOf("null");
    // The device numbers are checked again after each write: a node replaced by a regular file
    // would lose them.
    ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(way.write(node), "");
        const struct stat status = statusOf(node);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, 3));
        EXPECT_EQ(entries(), QStringList{"null"});
    }
}

TEST_F(ReplacingFileTest, WritesAFifoItsReaderReads) {
    const QString fifo = pathOf("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        QByteArray read;
        // Opening a FIFO blocks until both ends are open, so the reader must run on its own
        // thread, or the write would wait forever.
        std::thread reader([&] {
            QFile file(fifo);
            if (file.open(QIODevice::ReadOnly))
                read = file.readAll();
        });
        const QString failure = way.write(fifo);
        // Joined before checking, so read holds all the reader got.
        reader.join();
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(read.startsWith(way.start)) << read.left(40).toStdString();
        EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
        EXPECT_EQ(entries(), QStringList{"fifo"});
    }
}

TEST_F(ReplacingFileTest, WritesThroughLinksThatStayLinks) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("real"));
    struct Case {
        const char* name;
        QString path;      // what the writer is given
        QString finalFile; // where the bytes must land
        QStringList links;
    };
    // The earlier content goes in real/out; the links below reach it directly, relatively, through
    // another link, or point at real/new, which does not exist yet.
    const QString target = write("real/out", "earlier");
    const QString absolute = link("absolute", target);
    const QString relative = link("relative", "real/out");
    const QString chain = link("chain", "relative");
    const QString dangling = link("dangling", "real/new");
    const Case cases[] = {
        {"a link", absolute, target, {absolute}},
        {"a relative link", relative, target, {relative}},
        {"a chain of links", chain, target, {chain, relative}},
        {"a link to no file yet", dangling, pathOf("real/new"), {dangling}},
    };
    for (const Way& way : Ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            EXPECT_EQ(way.write(c.path), "");
            EXPECT_TRUE(readAll(c.finalFile).startsWith(way.start));
            for (const QString& path : c.links)
                EXPECT_TRUE(S_ISLNK(statusOf(path).st_mode)) << path.toStdString();
            // With the two expected names removed, anything still listed is a temporary file the
            // writer left behind.
            QStringList left = entries("real");
            left.removeAll("out");
            left.removeAll("new");
            EXPECT_EQ(left, QStringList{}) << "no temporary file is left";
        }
    }
}

TEST_F(ReplacingFileTest, KeepsTheEarlierFilesPermissions) {
    // A fixed umask makes a new file's mode known: 0666 with 022 masked off gives 0644.
    const mode_t umaskBefore = ::umask(022);
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        const QString path = write("out", "earlier");
        // 0640 is not what the umask would give, so finding it afterwards shows it was carried
        // over from the earlier file.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        EXPECT_EQ(way.write(path), "");
        EXPECT_TRUE(readAll(path).startsWith(way.start));
        EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u);
        // A new name for each way, so the second way does not find the file the first one made.
        const QString fresh = pathOf(QString("new ") + way.name);
        EXPECT_EQ(way.write(fresh), "");
        EXPECT_EQ(statusOf(fresh).st_mode & 07777, 0644u) << "a new file takes the umask's";
    }
    ::umask(umaskBefore);
}

// Runs work as the unprivileged user, whom folder permissions bind even when the tests run as
// root; its result is the process's status.
int asNobody(const std::function<int()>& work) {
    if (::geteuid() != 0)
        return work();
    const pid_t child = ::fork();
    // The child drops its groups, then the group, then the user; a failure to drop any of them
    // shows as status 100.
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(100);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that did not exit normally, for instance one killed by a signal, shows as 101.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(ReplacingFileTest, RefusesWhatCannotBeWrittenBeforeWritingAnything) {
    // 0755 lets the unprivileged user reach the folders below.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    const QString readOnly = pathOf("read-only");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("read-only"));
    const QString earlier = write("read-only/earlier", "earlier");
    // Made read-only only after the earlier file was written into it.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    struct Case {
        const char* name;
        QString path;
        QString reason;
    };
    // Each failure is expected as the path, a colon and the system's text for the error.
    const Case cases[] = {
        {"a new file in a read-only folder", readOnly + "/new", "Permission denied"},
        {"a file in a read-only folder", earlier, "Permission denied"},
        {"a missing folder", pathOf("missing/new"), "No such file or directory"},
        {"a folder", pathOf("folder"), "Is a directory"},
        {"a file as a folder", earlier + "/new", "Not a directory"},
    };
    for (const Way& way : Ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            // The check runs in the child, which may be a forked process whose test failures never
            // reach this one, so it prints the failure and reports through its status instead.
            const int status = asNobody([&] {
                const QString failure = way.write(c.path);
                if (failure == c.path + ": " + c.reason)
                    return 0;
                std::fprintf(stderr, "failure: %s\n", qPrintable(failure));
                return 1;
            });
            EXPECT_EQ(status, 0);
        }
    }
    // After all the refused writes, nothing was changed, and nothing was made in any folder.
    EXPECT_EQ(readAll(earlier), "earlier");
    EXPECT_EQ(entries("read-only"), QStringList{"earlier"});
    EXPECT_EQ(entries("folder"), QStringList{});
    EXPECT_EQ(entries(), (QStringList{"folder", "read-only"}));
}

// Where nothing can be put beside a file the user may write, it is written in place, as ">"
// would, and cut to its new length.
TEST_F(ReplacingFileTest, WritesAFileInAFolderItMayNotWriteInPlace) {
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
    // 100000 bytes, more than either way writes, so a shorter file afterwards shows it was cut to
    // its new length.
    const QString mine = write("locked/mine", QByteArray(100000, 'e'));
    if (::geteuid() == 0) {
        // As root, the file is handed to the unprivileged user, who may then write it but cannot
        // add a file beside it.
        ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("locked")).constData(), 0555), 0);
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(asNobody([&] { return way.write(mine).isEmpty() ? 0 : 1; }), 0);
        EXPECT_TRUE(readAll(mine).startsWith(way.start));
        EXPECT_LT(readAll(mine).size(), 100000);
        EXPECT_EQ(entries("locked"), QStringList{"mine"});
    }
    // Write permission on the folder is given back, since removing its entries needs it.
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("locked")).constData(), 0755), 0);
}

// A writer by name (the workbook library) opens the file being written through its descriptor:
// there is no name beside the target for another user to swap for a link meanwhile.
TEST_F(ReplacingFileTest, AWriterByNameOpensTheDescriptorNotAName) {
    const QString target = write("target", "earlier");
    ReplacingFile file(target);
    ASSERT_EQ(file.open(ReplacingFile::Writing::ByName), QString());
    // The name given to the writer names the open descriptor, not a path beside the target.
    EXPECT_TRUE(file.fileName().startsWith("/proc/self/fd/")) << file.fileName().toStdString();
    EXPECT_EQ(entries(), QStringList{"target"});
    QFile writer(QFile::decodeName(file.fileName()));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    writer.write(Text);
    writer.close();
    // Until commit, the target still holds its earlier content; the bytes went to a file not yet
    // in its place.
    EXPECT_EQ(readAll(target), "earlier");
    ASSERT_EQ(file.commit(), QString());
    EXPECT_EQ(readAll(target), Text);
    EXPECT_EQ(entries(), QStringList{"target"});
}

// Nothing stays beside the target, whatever becomes of the write: a new file, a file replaced,
// a write that fails and one that is stopped.
TEST_F(ReplacingFileTest, LeavesNothingButTheTargetBehind) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        const QString target = pathOf("target");
        // Removed first, so the first write makes a new file and the second replaces it.
        QFile::remove(target);
        EXPECT_EQ(way.write(target), QString());
        EXPECT_EQ(entries(), QStringList{"target"});
        EXPECT_EQ(way.write(target), QString());
        EXPECT_EQ(entries(), QStringList{"target"});
        EXPECT_TRUE(readAll(target).startsWith(way.start));
    }
    const QString target = write("target", "earlier");
    const auto failing = [](QIODevice& device) { return device.write("part") < 0; };
    // The writer reports failure though the device gave no error, so the reason is the generic
    // text.
    EXPECT_EQ(replaceFile(target, failing), target + ": Unknown error");
    // A writer that sees the stop gives up part way.
    std::stop_source stop;
    // The stop is requested before the call, so replaceFile answers with an empty optional,
    // neither success nor a failure message, and keeps the earlier content.
    stop.request_stop();
    const auto stopped = [](QIODevice& device) { return device.write(Text) < 0; };
    EXPECT_EQ(replaceFile(target, stopped, stop.get_token()), std::nullopt);
    EXPECT_EQ(readAll(target), "earlier");
    EXPECT_EQ(entries(), QStringList{"target"});
}

} // namespace
} // namespace tagmill
