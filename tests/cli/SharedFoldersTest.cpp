// Outputs in a folder that other users may write too: what another user plants there must
// never make the command line write where that user could not.

#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace tagmill;
using test::CliResult;
using test::runCli;

namespace {

constexpr char Nobody[] = "65534";

// Runs a command as user nobody; false when it could not.
bool runAsNobody(const QStringList& command) {
    QProcess process;
    process.start("setpriv", QStringList{"--reuid", Nobody, "--regid", Nobody, "--clear-groups"} +
                                 command);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A folder like /tmp: sticky and writable by every user, made for one test and removed after.
class SharedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to act as another user";
        QByteArray name = QFile::encodeName(QDir::tempPath() + "/tagmill-shared-XXXXXX");
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_folder = QFile::decodeName(name);
        ASSERT_EQ(::chmod(name.constData(), 01777), 0);
        if (!runAsNobody({"touch", m_folder + "/probe"}))
            GTEST_SKIP() << "user nobody cannot reach " << m_folder.toStdString();
    }
    void TearDown() override {
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }
    QString path(const QString& name) const { return m_folder + '/' + name; }

    QString m_folder;
};

// fs.protected_symlinks as the kernel has it, whatever this machine's setting: nobody's link to
// a file only root may write is refused, root's own link is written through.
TEST_F(SharedFolders, ALinkAnotherUserPlantedIsNotFollowed) {
    const QString secret = path("root-only");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep\n");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    QFile xml(path("f.xml"));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write("<a>x</a>");
    xml.close();

    const QString planted = path("report.txt");
    ASSERT_TRUE(runAsNobody({"ln", "-s", secret, planted}));
    for (const QString format : {"csv", "xlsx"}) {
        SCOPED_TRACE(format.toStdString());
        const CliResult result =
            runCli({"--tag", "a", "--format", format, "--output", planted, path("f.xml")});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "tagmill-cli: " + planted.toUtf8() + ": Permission denied\n");
        EXPECT_EQ(contents(secret), "keep\n");
    }

    const QString own = path("own.txt");
    ASSERT_TRUE(QFile::link(secret, own));
    const CliResult result =
        runCli({"--tag", "a", "--format", "csv", "--output", own, path("f.xml")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(contents(secret), "Results\r\n<a>x</a>\r\n");
    EXPECT_TRUE(QFileInfo(own).isSymLink());
}

} // namespace
