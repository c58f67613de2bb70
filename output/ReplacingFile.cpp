#include "output/ReplacingFile.h"

#include "textio/SystemError.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace tagmill {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int MostLinks = 40;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Another user may plant a link in a shared folder (sticky and writable by all, as /tmp) that
// names a file only we may write. The kernel refuses to follow such a link when
// fs.protected_symlinks is on; links followed here are held to the same rule whatever the
// setting: followed only when they belong to us or to the folder's owner.
bool mayFollow(const QByteArray& link, const struct stat& linkStatus) {
    if (linkStatus.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == folder.st_uid;
}

// Follows path through every symbolic link to the name it ends at, which need not exist yet:
// 0, or the system's error.
int followLinks(QByteArray& path) {
    for (int links = 0; links <= MostLinks; ++links) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        if (!mayFollow(path, status))
            return EACCES;
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        if (size < 0)
            return errno;
        if (size == ssize_t(sizeof target))
            return ENAMETOOLONG;
        const QByteArray link(target, qsizetype(size));
        // A relative link counts from the folder that holds it.
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    return ELOOP;
}

QByteArray fileNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The descriptor of this process that a name such as /dev/stdout or /proc/self/fd/3 stands
// for, or -1. Such a name is written as the descriptor stands: a pipe, a terminal, or a file
// opened for appending that keeps what it held. Following it by hand would find "pipe:[...]".
int descriptorNamed(const QByteArray& path) {
    int fd = -1;
    if (path == "/dev/stdin")
        fd = 0;
    else if (path == "/dev/stdout")
        fd = 1;
    else if (path == "/dev/stderr")
        fd = 2;
    for (const QByteArray& folder : {QByteArray("/dev/fd/"), QByteArray("/proc/self/fd/"),
                                     "/proc/" + QByteArray::number(::getpid()) + "/fd/"}) {
        if (!path.startsWith(folder))
            continue;
        bool isNumber = false;
        const int number = path.mid(folder.size()).toInt(&isNumber);
        if (isNumber && number >= 0 && path.mid(folder.size()) == QByteArray::number(number))
            fd = number;
    }
    return fd >= 0 && ::fcntl(fd, F_GETFD) >= 0 ? fd : -1;
}

// The name that opens the file of a descriptor whatever happens to its own name meanwhile.
QByteArray nameOfDescriptor(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

QByteArray randomSuffix() {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(".");
    for (int i = 0; i < 8; ++i)
        suffix += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
    return suffix;
}

// Creates a file in the folder named base and a suffix nobody can guess, made by this call
// alone (O_EXCL), its name held until it is renamed or removed: its descriptor, or -1 with
// errno set.
int createTemporary(int folder, const QByteArray& base, mode_t mode, QByteArray& name,
                    TemporaryName& held) {
    for (int attempt = 0;; ++attempt) {
        name = base + randomSuffix();
        held.hold(folder, name);
        const int fd =
            ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        held.release();
        if (errno != EEXIST || attempt == 100) {
            name.clear();
            return fd;
        }
    }
}

// A file with no name in the folder, that nobody else can open or swap (O_TMPFILE); where the
// file system has no such files, one under a name nobody can guess, which name then holds
// until it is renamed or removed. Its descriptor, or -1 with errno set.
int createUnnamed(int folder, const QByteArray& base, mode_t mode, QByteArray& name,
                  TemporaryName& held) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    return createTemporary(folder, base, mode, name, held);
}

// Gives the unnamed file the name, replacing what had it. A new name is linked at once; else
// the file is linked under a passing name, renamed over the old one in one step.
int linkIntoPlace(int fd, int folder, const QByteArray& name) {
    TemporaryName held;
    const QByteArray source = nameOfDescriptor(fd);
    if (::linkat(AT_FDCWD, source.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    for (int attempt = 0;; ++attempt) {
        const QByteArray passing = name + randomSuffix();
        held.hold(folder, passing);
        if (::linkat(AT_FDCWD, source.constData(), folder, passing.constData(),
                     AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            return errno;
        }
        if (::renameat(folder, passing.constData(), folder, name.constData()) == 0)
            return 0;
        const int error = errno;
        ::unlinkat(folder, passing.constData(), 0);
        return error;
    }
}

// Only root may give a file away; anyone else's new file is theirs, as every file they make.
// The set-id bits are not carried over to data.
int keepOwnerAndPermissions(int fd, const struct stat& earlier) {
    if (::geteuid() == 0 && ::fchown(fd, earlier.st_uid, earlier.st_gid) != 0)
        return errno;
    return ::fchmod(fd, earlier.st_mode & 0777) == 0 ? 0 : errno;
}

// Writes every byte, going on after a write that stops short: 0, or the system's error.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
}

} // namespace

ReplacingFile::~ReplacingFile() {
    m_device.close();
    closeIfOpen(m_fd);
    closeIfOpen(m_private);
    if (!m_tempName.isEmpty())
        ::unlinkat(m_folder, m_tempName.constData(), 0);
    m_heldName.release();
    closeIfOpen(m_folder);
}

QString ReplacingFile::open(Writing writing) {
    m_target = QFile::encodeName(m_path);
    if (const int fd = descriptorNamed(m_target); fd >= 0)
        return openDirectly(fd, writing);
    if (const int error = followLinks(m_target))
        return systemErrorText(error);
    struct stat status {};
    if (::stat(m_target.constData(), &status) != 0) {
        if (errno != ENOENT)
            return systemErrorText(errno);
        return createBeside(nullptr, writing);
    }
    if (S_ISDIR(status.st_mode))
        return systemErrorText(EISDIR);
    if (!S_ISREG(status.st_mode)) {
        const int fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return systemErrorText(errno);
        const QString reason = openDirectly(fd, writing);
        ::close(fd);
        return reason;
    }
    // The rename would replace a file the user may not write; refuse it as writing it would.
    if (::access(m_target.constData(), W_OK) != 0)
        return systemErrorText(errno);
    // In a folder the user may not write, nothing can be put beside the file: it is written in
    // place, as the shell's ">" would, from its start and cut to its new length at the end.
    if (::access(folderOf(m_target).constData(), W_OK) != 0) {
        const int fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return systemErrorText(errno);
        m_inPlace = true;
        const QString reason = openDirectly(fd, writing);
        ::close(fd);
        return reason;
    }
    return createBeside(&status, writing);
}

// A writer by name opens its file itself and cannot write to a device, so it writes a private
// file without a name that goes to the device once complete.
QString ReplacingFile::openDirectly(int fd, Writing writing) {
    m_direct = true;
    m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (m_fd < 0)
        return systemErrorText(errno);
    if (writing == Writing::ByName) {
        const int folder = ::open(QFile::encodeName(QDir::tempPath()).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        QByteArray name;
        TemporaryName held;
        m_private =
            folder < 0 ? -1 : createUnnamed(folder, "tagmill-output", 0600, name, held);
        const int error = errno;
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0); // the writer has the descriptor's name
        held.release();
        if (folder >= 0)
            ::close(folder);
        if (m_private < 0)
            return systemErrorText(error);
        m_writerName = nameOfDescriptor(m_private);
        return {};
    }
    // Unbuffered: every write reaches the target at once, so a failing one is seen when it
    // happens and never left to a flush at the end.
    m_device.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    return {};
}

// A new file gets the permissions the umask gives any new file; a replaced one keeps its own,
// given while the file is still empty and private. Everything after this goes through the
// descriptors of the file and of its folder, never through a path another user could change.
QString ReplacingFile::createBeside(const struct stat* earlier, Writing writing) {
    m_folder = ::open(folderOf(m_target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return systemErrorText(errno);
    m_name = fileNameOf(m_target);
    m_fd = createUnnamed(m_folder, m_name, earlier ? 0600 : 0666, m_tempName, m_heldName);
    if (m_fd < 0)
        return systemErrorText(errno);
    if (earlier) {
        if (const int error = keepOwnerAndPermissions(m_fd, *earlier))
            return systemErrorText(error);
    }
    if (writing == Writing::ThroughDevice)
        m_device.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle);
    else
        m_writerName = nameOfDescriptor(m_fd);
    return {};
}

QString ReplacingFile::copyToDevice() const {
    std::vector<char> piece(1 << 20);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_private, piece.data(), piece.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemErrorText(errno);
        if (got == 0)
            return {};
        if (const int error = writeAll(m_fd, piece.data(), std::size_t(got)))
            return systemErrorText(error);
        at += got;
    }
}

QString ReplacingFile::commit() {
    m_device.close();
    if (m_direct) {
        if (m_private >= 0) {
            if (const QString reason = copyToDevice(); !reason.isEmpty())
                return reason;
        }
        if (m_inPlace) {
            const off_t written = ::lseek(m_fd, 0, SEEK_CUR);
            if (written < 0 || ::ftruncate(m_fd, written) != 0 || ::fsync(m_fd) != 0)
                return systemErrorText(errno);
        }
        // A device takes no fsync.
        return ::close(std::exchange(m_fd, -1)) == 0 ? QString() : systemErrorText(errno);
    }
    // A file must be on the disk before its name is.
    if (::fsync(m_fd) != 0)
        return systemErrorText(errno);
    if (m_tempName.isEmpty()) {
        if (const int error = linkIntoPlace(m_fd, m_folder, m_name))
            return systemErrorText(error);
    } else {
        if (::renameat(m_folder, m_tempName.constData(), m_folder, m_name.constData()) != 0)
            return systemErrorText(errno);
        m_tempName.clear();
        m_heldName.release();
    }
    return ::close(std::exchange(m_fd, -1)) == 0 ? QString() : systemErrorText(errno);
}

// The file goes with its ReplacingFile unless committed, and the earlier one stays.
std::optional<QString> replaceFile(const QString& path,
                                   const std::function<bool(QIODevice&)>& write,
                                   std::stop_token stop) {
    ReplacingFile file(path);
    const auto failure = [&](const QString& reason) {
        return path + QStringLiteral(": ") + reason;
    };
    if (const QString reason = file.open(); !reason.isEmpty())
        return failure(reason);
    if (!write(file.device())) {
        if (stop.stop_requested())
            return std::nullopt;
        return failure(file.device().errorString());
    }
    if (const QString reason = file.commit(); !reason.isEmpty())
        return failure(reason);
    return std::nullopt;
}

} // namespace tagmill
