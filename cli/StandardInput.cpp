/*
 * Gives the program standard input in three forms: the descriptor as it is, its bytes read whole,
 * or a StandardInputCopy whose path opens it from the start. Each first refuses standard input
 * that was closed at start, is closed now, or is a terminal. The copy duplicates a regular file's
 * descriptor; anything else, such as a pipe, is copied in 1 MiB reads into an unnamed temporary
 * file whose descriptor the copy owns and closes.
 */
#include "cli/StandardInput.h"

#include "cli/StandardDescriptors.h"
#include "textio/FileBytes.h"
#include "textio/FileError.h"
#include "textio/SystemError.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tagmill::cli {

namespace {

[[noreturn]] void failWith(int error) {
    throw FileError(systemErrorText(error));
}

void requireReadable() {
    if (wasClosedAtStart(STDIN_FILENO) || (::fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF))
        throw FileError(QStringLiteral("Standard input is closed"));
    if (::isatty(STDIN_FILENO))
        throw FileError(QStringLiteral("Standard input is a terminal"));
}

// A file without a name (O_TMPFILE): nothing is left behind, whatever ends the program. Where
// the file system has none, a name nobody can guess, removed at once.
int unnamedTemporaryFile() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // These errors mean the folder or its file system cannot make an unnamed file; any other
    // failure is thrown rather than worked around.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        failWith(errno);
    // mkostemp fills the six X's to make a new name; the file is unlinked right after, so it lasts
    // only as long as its descriptor.
    QByteArray name = folder + "/tagmill-cli-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0)
        failWith(errno);
    ::unlink(name.constData());
    return named;
}

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            failWith(errno);
        bytes += put;
        size -= std::size_t(put);
    }
}

void copyStandardInput(int fd) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failWith(errno);
        if (got == 0)
            return;
        writeAll(fd, buffer.data(), std::size_t(got));
    }
}

} // namespace

int standardInputForReading() {
    requireReadable();
    return STDIN_FILENO;
}

QByteArray readStandardInput() {
    requireReadable();
    QByteArray bytes;
    readToEnd(STDIN_FILENO, bytes);
    return bytes;
}

StandardInputCopy::StandardInputCopy() {
    requireReadable();
    // A regular file (< big.xml) is searched where it is, read from its start.
    if (isRegularFile(STDIN_FILENO)) {
        // Numbered 3 or above, the duplicate can never take a standard descriptor's number.
        m_fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        if (m_fd < 0)
            failWith(errno);
        return;
    }
    m_fd = unnamedTemporaryFile();
    try {
        copyStandardInput(m_fd);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

StandardInputCopy::~StandardInputCopy() {
    ::close(m_fd);
}

QString StandardInputCopy::path() const {
    // On Linux, opening this path opens the file itself afresh, so the search reads from its start
    // whatever offset standard input has reached.
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

} // namespace tagmill::cli
