// Workbooks for the spreadsheet program wait in a private folder, and go once no Tagmill that
// is still running may need them.

#include "shell/WorkbookFolder.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace tagmill {
namespace {

// Lists every entry, hidden ones included, so a leftover lock or link shows in the comparisons.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Only the file's existence matters to the code under test; the two bytes mark it as written.
void makeWorkbook(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("PK");
}

// Permission bits alone, file type masked off, so 0700 can be compared.
mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// The runtime and temporary folders of the test's own, put back afterwards.
class WorkbookFolderTest : public ::testing::Test {
protected:
    // Points both folder variables at the test's own temporary folders, saving whether each was
    // set and its value; the folders are members declared first, so they exist before the body
    // runs.
    WorkbookFolderTest()
        : m_savedRuntime(qgetenv("XDG_RUNTIME_DIR")),
          m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          m_savedTemp(qgetenv("TMPDIR")), m_hadTemp(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    }
    ~WorkbookFolderTest() override {
        restore("XDG_RUNTIME_DIR", m_hadRuntime, m_savedRuntime);
        restore("TMPDIR", m_hadTemp, m_savedTemp);
    }
    // Unsets a variable that was unset before, rather than leaving it set to an empty value.
    static void restore(const char* name, bool had, const QByteArray& value) {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_temp;
    QByteArray m_savedRuntime;
    bool m_hadRuntime;
    QByteArray m_savedTemp;
    bool m_hadTemp;
};

TEST_F(WorkbookFolderTest, LivesInTheRuntimeFolderElseInTheTemporaryFolder) {
    struct Case {
        const char* name;
        // An empty value stands for unset in the loop below.
        QByteArray runtime; // empty: unset
        QString home;
    };
    const Case cases[] = {
        {"runtime folder set", QFile::encodeName(m_runtime.path()), m_runtime.path()},
        {"runtime folder unset", {}, m_temp.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", c.runtime);
        // Nothing is created until the first newWorkbook; then one 0700 folder named tagmill-…
        // holds a lock and one numbered subfolder per workbook, 1 then 2, each with Results.xlsx.
        WorkbookFolder folder;
        EXPECT_EQ(folder.path(), "") << "nothing is made before the first workbook";
        const WorkbookFolder::NewWorkbook first = folder.newWorkbook();
        const WorkbookFolder::NewWorkbook second = folder.newWorkbook();
        EXPECT_EQ(first.failure, "");
        EXPECT_EQ(QFileInfo(folder.path()).absolutePath(), c.home);
        EXPECT_TRUE(QFileInfo(folder.path()).fileName().startsWith("tagmill-"));
        EXPECT_EQ(modeOf(folder.path()), 0700u);
        EXPECT_EQ(first.path, folder.path() + "/1/Results.xlsx");
        EXPECT_EQ(second.path, folder.path() + "/2/Results.xlsx");
        EXPECT_EQ(modeOf(folder.path() + "/1"), 0700u);
        EXPECT_EQ(entries(folder.path()), (QStringList{"1", "2", "lock"}));
    }
}

TEST_F(WorkbookFolderTest, AFailureNamesTheFolderAndTheReason) {
    // Qt has no temporary folder for a $TMPDIR that is missing: never "/" in its place.
    const QString missing = m_temp.filePath("missing");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    // With TMPDIR missing, the failure is the folder path it tried plus the system's reason, never
    // a folder made under "/".
    const WorkbookFolder::NewWorkbook none = WorkbookFolder().newWorkbook();
    EXPECT_TRUE(none.failure.startsWith(missing + "/tagmill-")) << none.failure.toStdString();
    EXPECT_TRUE(none.failure.endsWith(": No such file or directory"));

    const QString notAFolder = m_temp.filePath("file");
    // TMPDIR now names a plain file, so creating the folder fails with "Not a directory" and no
    // path is given.
    makeWorkbook(notAFolder);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    WorkbookFolder folder;
    const WorkbookFolder::NewWorkbook workbook = folder.newWorkbook();
    EXPECT_EQ(workbook.path, "");
    EXPECT_TRUE(workbook.failure.startsWith(notAFolder + "/tagmill-"))
        << workbook.failure.toStdString();
    EXPECT_TRUE(workbook.failure.endsWith(": Not a directory"));
}

// Another user who owns or may write the runtime folder could swap the workbook folder's name
// for a link between two saves: such a folder is passed over for the temporary folder.
TEST_F(WorkbookFolderTest, ARuntimeFolderOthersMayChangeIsNotUsed) {
    const QString open = m_runtime.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    const QString link = m_runtime.filePath("link");
    const QString own = m_runtime.filePath("own");
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(own, link));
    // Rejected runtime folders: one others may read, a link even to a 0700 folder, and one that
    // does not exist; each must fall back to the temporary folder.
    QStringList untrusted{open, link, m_runtime.filePath("missing")};
    // Only root may give a folder another owner, so that case is added only then.
    if (::geteuid() == 0) {
        const QString others = m_runtime.filePath("others");
        ASSERT_TRUE(QDir().mkdir(others));
        ASSERT_EQ(::chmod(QFile::encodeName(others).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
        untrusted.append(others);
    }
    for (const QString& runtime : untrusted) {
        SCOPED_TRACE(runtime.toStdString());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        EXPECT_EQ(workbookFoldersHome(), m_temp.path());
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
    // A real 0700 folder owned by the user is accepted.
    EXPECT_EQ(workbookFoldersHome(), own);
}

// Removing goes through the folders Tagmill made and never through a link put in their place.
TEST_F(WorkbookFolderTest, RemovingNeverFollowsALink) {
    const QString victim = m_temp.filePath("victim");
    ASSERT_TRUE(QDir().mkpath(victim + "/1"));
    makeWorkbook(victim + "/1/Results.xlsx");
    makeWorkbook(victim + "/lock");

    WorkbookFolder folder;
    const QString workbook = folder.newWorkbook().path;
    ASSERT_TRUE(QDir(folder.path() + "/1").removeRecursively());
    // The numbered subfolder is swapped for a link to victim/1; removing the workbook must delete
    // the link and leave victim's files.
    ASSERT_TRUE(QFile::link(victim + "/1", folder.path() + "/1"));
    WorkbookFolder::remove(workbook);
    EXPECT_EQ(entries(folder.path()), QStringList{"lock"}) << "the link itself goes";
    EXPECT_EQ(entries(victim + "/1"), QStringList{"Results.xlsx"});

    // A planted tagmill- link in the runtime folder must not lead removeLeftWorkbooks into victim.
    ASSERT_TRUE(QFile::link(victim, m_runtime.filePath("tagmill-planted")));
    removeLeftWorkbooks();
    EXPECT_EQ(entries(victim), (QStringList{"1", "lock"}));
}

TEST_F(WorkbookFolderTest, GoesAtTheEndWhenItHoldsNoWorkbookAndWaitsWhenItDoes) {
    QString emptied;
    QString kept;
    {
        WorkbookFolder folder;
        const QString workbook = folder.newWorkbook().path;
        makeWorkbook(workbook);
        // Removing the last workbook leaves only the lock, so the folder may go when its object is
        // destroyed.
        WorkbookFolder::remove(workbook);
        EXPECT_EQ(entries(folder.path()), QStringList{"lock"});
        emptied = folder.path();
    }
    {
        WorkbookFolder folder;
        // This workbook is never removed, so the folder and its lock survive the object.
        makeWorkbook(folder.newWorkbook().path);
        kept = folder.path();
    }
    EXPECT_FALSE(QFileInfo::exists(emptied));
    EXPECT_EQ(entries(kept), (QStringList{"1", "lock"})) << "its program may not have read it";
}

TEST_F(WorkbookFolderTest, AStartRemovesTheFoldersOfEndedTagmillsOnly) {
    QString ended;
    {
        WorkbookFolder folder;
        makeWorkbook(folder.newWorkbook().path);
        ended = folder.path();
    }
    WorkbookFolder live;
    makeWorkbook(live.newWorkbook().path);
    // One being made: its lock is not yet named.
    const QString beingMade = m_runtime.filePath("tagmill-making");
    ASSERT_TRUE(QDir().mkdir(beingMade));
    makeWorkbook(beingMade + "/lock.new");

    removeLeftWorkbooks();

    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_EQ(entries(live.path()), (QStringList{"1", "lock"}));
    EXPECT_EQ(entries(beingMade), QStringList{"lock.new"});
}

TEST_F(WorkbookFolderTest, AStartRemovesTheFoldersOfEarlierVersions) {
    struct Case {
        const char* name;
        QStringList files;
        mode_t mode;
        bool removed;
    };
    // A folder from an earlier version goes only when it is 0700 and holds exactly Results.xlsx;
    // another mode, an extra file or no workbook keep it.
    const Case cases[] = {
        {"the workbook alone", {"Results.xlsx"}, 0700, true},
        {"a folder others may read", {"Results.xlsx"}, 0755, false},
        {"another file beside it", {"Results.xlsx", "notes.txt"}, 0700, false},
        {"no workbook", {}, 0700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = m_temp.filePath("tagmill-Ab12Cd");
        ASSERT_TRUE(QDir().mkdir(folder));
        for (const QString& file : c.files)
            makeWorkbook(folder + '/' + file);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);

        removeLeftWorkbooks();

        EXPECT_EQ(QFileInfo::exists(folder), !c.removed);
        // Each case reuses the folder name, so any kept folder is cleared before the next case.
        QDir(folder).removeRecursively();
    }
}

} // namespace
} // namespace tagmill
