#include "shell/WorkbookFolder.h"

#include "textio/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

// Everything below the home folder is made, looked at and removed relative to descriptors of
// folders opened without following links, so a link another user puts in place of a name never
// takes Tagmill anywhere else.

namespace tagmill {

namespace {

const QByteArray LockName = "lock";
const QByteArray WorkbookName = "Results.xlsx";

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

void warn(const QString& path, int error) {
    qWarning("tagmill: %s: %s", qPrintable(path), qPrintable(systemErrorText(error)));
}

// A folder of ours below parent, never through a link: its descriptor, or none.
Descriptor openOwnFolder(int parent, const QByteArray& name) {
    Descriptor folder(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.isOpen() || ::fstat(folder.get(), &status) != 0)
        return Descriptor();
    if (status.st_uid != ::geteuid()) {
        errno = EPERM;
        return Descriptor();
    }
    return folder;
}

QList<QByteArray> namesIn(int folder) {
    QList<QByteArray> names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// Removes name below parent and all it holds. A link is removed, never followed; what cannot
// be removed is told on standard error (path names it there).
void removeTree(int parent, const QByteArray& name, const QString& path) {
    if (::unlinkat(parent, name.constData(), 0) == 0)
        return;
    if (errno != EISDIR && errno != EPERM) {
        if (errno != ENOENT)
            warn(path, errno);
        return;
    }
    const Descriptor folder(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        warn(path, errno);
        return;
    }
    for (const QByteArray& inside : namesIn(folder.get()))
        removeTree(folder.get(), inside, path + '/' + QFile::decodeName(inside));
    if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0)
        warn(path, errno);
}

// The lock is free once the process that held it has ended, however it ended. It is held here
// while the folder goes, so that no other start takes it meanwhile.
void removeIfLockIsFree(int home, const QByteArray& name, const QString& path) {
    const Descriptor folder = openOwnFolder(home, name);
    if (!folder.isOpen())
        return;
    const Descriptor lock(
        ::openat(folder.get(), LockName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!lock.isOpen())
        return; // not a workbook folder, or one still being made
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
        removeTree(home, name, path);
}

bool isEarlierVersionsFolder(int home, const QByteArray& name) {
    const Descriptor folder = openOwnFolder(home, name);
    struct stat status {};
    return folder.isOpen() && ::fstat(folder.get(), &status) == 0 &&
           (status.st_mode & 07777) == 0700 &&
           namesIn(folder.get()) == QList<QByteArray>{WorkbookName};
}

QList<QByteArray> tagmillFolders(int home) {
    QList<QByteArray> names;
    for (const QByteArray& name : namesIn(home))
        if (name.startsWith("tagmill-"))
            names.append(name);
    return names;
}

Descriptor openHome(const QString& home) {
    return Descriptor(
        ::open(QFile::encodeName(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The runtime folder is trusted only as the XDG base directory rules describe it: a folder of
// the user's own that nobody else may enter. Another user's, or one others may write, could
// have its names swapped for links between two saves.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 07777) == 0700;
}

// Qt gives no temporary folder at all when $TMPDIR names none; the name as given then tells
// what is missing, where nothing would make the folders in "/".
QString temporaryFolder() {
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? qEnvironmentVariable("TMPDIR") : temp;
}

} // namespace

WorkbookFolder::~WorkbookFolder() {
    if (m_lock < 0)
        return;
    if (namesIn(m_folder) == QList<QByteArray>{LockName}) {
        const Descriptor home = openHome(m_path.left(m_path.lastIndexOf('/')));
        if (home.isOpen())
            removeTree(home.get(), QFile::encodeName(m_path.mid(m_path.lastIndexOf('/') + 1)),
                       m_path);
    }
    ::close(m_lock);
    ::close(m_folder);
}

// The lock file is locked under another name and only then named "lock", so that a Tagmill
// starting meanwhile never finds it free.
QString WorkbookFolder::create() {
    QByteArray name = QFile::encodeName(workbookFoldersHome() + QStringLiteral("/tagmill-XXXXXX"));
    if (!::mkdtemp(name.data()))
        return QFile::decodeName(name) + ": " + systemErrorText(errno);
    const QString folderPath = QFile::decodeName(name);
    const Descriptor home = openHome(workbookFoldersHome());
    const QByteArray folderName = name.mid(name.lastIndexOf('/') + 1);
    Descriptor folder = home.isOpen() ? openOwnFolder(home.get(), folderName) : Descriptor();
    const QByteArray newLockName = LockName + ".new";
    Descriptor lock(folder.isOpen() ? ::openat(folder.get(), newLockName.constData(),
                                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                                    : -1);
    if (!lock.isOpen() || ::flock(lock.get(), LOCK_EX) != 0 ||
        ::renameat(folder.get(), newLockName.constData(), folder.get(), LockName.constData()) !=
            0) {
        const QString failure = folderPath + ": " + systemErrorText(errno);
        if (home.isOpen())
            removeTree(home.get(), folderName, folderPath);
        else
            ::rmdir(name.constData());
        return failure;
    }
    m_path = folderPath;
    m_folder = folder.release();
    m_lock = lock.release();
    return {};
}

WorkbookFolder::NewWorkbook WorkbookFolder::newWorkbook() {
    if (m_lock < 0) {
        if (const QString failure = create(); !failure.isEmpty())
            return {{}, failure};
    }
    const QByteArray number = QByteArray::number(++m_workbooks);
    const QString folder = m_path + '/' + QString::fromLatin1(number);
    if (::mkdirat(m_folder, number.constData(), 0700) != 0)
        return {{}, folder + ": " + systemErrorText(errno)};
    return {folder + '/' + QFile::decodeName(WorkbookName), {}};
}

// The workbook is HOME/tagmill-XXXXXX/N/Results.xlsx; each folder on the way is opened as ours
// and not a link before anything inside it goes.
void WorkbookFolder::remove(const QString& workbook) {
    const QString numbered = workbook.left(workbook.lastIndexOf('/'));
    const QString folder = numbered.left(numbered.lastIndexOf('/'));
    const QString home = folder.left(folder.lastIndexOf('/'));
    const auto nameOf = [](const QString& path) {
        return QFile::encodeName(path.mid(path.lastIndexOf('/') + 1));
    };
    const Descriptor homeFolder = openHome(home);
    const Descriptor own =
        homeFolder.isOpen() ? openOwnFolder(homeFolder.get(), nameOf(folder)) : Descriptor();
    if (!own.isOpen()) {
        if (errno != ENOENT)
            warn(folder, errno);
        return;
    }
    removeTree(own.get(), nameOf(numbered), numbered);
}

QString workbookFoldersHome() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return isPrivateFolder(runtime) ? runtime : temporaryFolder();
}

void removeLeftWorkbooks() {
    const QString homePath = workbookFoldersHome();
    if (const Descriptor home = openHome(homePath); home.isOpen()) {
        for (const QByteArray& name : tagmillFolders(home.get()))
            removeIfLockIsFree(home.get(), name, homePath + '/' + QFile::decodeName(name));
    }
    const QString tempPath = temporaryFolder();
    if (const Descriptor temp = openHome(tempPath); temp.isOpen()) {
        for (const QByteArray& name : tagmillFolders(temp.get()))
            if (isEarlierVersionsFolder(temp.get(), name))
                removeTree(temp.get(), name, tempPath + '/' + QFile::decodeName(name));
    }
}

} // namespace tagmill
