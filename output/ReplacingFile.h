#pragma once

#include "output/TemporaryName.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

#include <sys/stat.h>

namespace tagmill {

/// The one way Tagmill replaces a file whole. A symbolic link, or a chain of them, is followed
/// to the file it names in the end, which is replaced while the links stay; a link in a folder
/// that every user may write and that has the sticky bit (/tmp) is followed only when it is
/// ours or the folder owner's, as the kernel's protected_symlinks rule has it, and otherwise
/// refused with EACCES. A regular file (or none yet) is written as a file without a name in its
/// folder, with the earlier file's permissions, and linked into place only once complete, so a
/// failure, a stop or even a kill leaves an earlier file whole and nothing behind (a file
/// system without unnamed files gets a temporary name instead, removed unless renamed). A
/// device or a FIFO is written to directly: it has no contents to keep, and a file put in place
/// of /dev/null would break it for every program. So is a file the user may write in a folder
/// the user may not: in place, from its start, which is not atomic. So is a name of one of this
/// process's descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N), as the descriptor stands.
class ReplacingFile {
public:
    /// How the output is written: through device(), or by a writer that opens fileName() itself.
    enum class Writing { ThroughDevice, ByName };

    explicit ReplacingFile(const QString& path) : m_path(path) {}
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /// Gets ready to write, refusing before anything is written a target that cannot be
    /// written (a folder, a missing folder, a folder or file the user may not write); gives
    /// the system's reason when it refuses, nothing when ready.
    QString open(Writing writing = Writing::ThroughDevice);
    /// Where the bytes go when written through the device.
    QFile& device() { return m_device; }
    /// The name a writer by name opens, encoded for the file system: that of the descriptor of
    /// the file being written (/proc/self/fd/N), or for a device of a private file copied to it
    /// at commit(). No other process can swap what it opens.
    const QByteArray& fileName() const { return m_writerName; }
    /// Puts the file in place, or hands a device the last of it; gives the system's reason
    /// when that failed.
    QString commit();
    /// The path as given.
    const QString& path() const { return m_path; }

private:
    QString openDirectly(int fd, Writing writing);
    QString createBeside(const struct stat* earlier, Writing writing);
    QString copyToDevice() const;

    QString m_path;
    QByteArray m_target;     // the file the path names once every link is followed
    QByteArray m_name;       // its name in its folder
    QByteArray m_tempName;   // the named temporary, where the file system has no unnamed files
    TemporaryName m_heldName; // ... held for removal on a signal until renamed or removed
    QByteArray m_writerName; // what a writer by name opens
    int m_folder = -1;       // the folder the file is put in
    int m_fd = -1;           // the file being written, or the device written directly
    int m_private = -1;      // a device's writer by name writes this unnamed file first
    bool m_direct = false;   // the target is written directly: a device, FIFO or socket
    bool m_inPlace = false;  // ... or a file in a folder the user may not write
    QFile m_device;
};

/// Writes the file at path through a ReplacingFile; write returns false when it failed or was
/// stopped. Returns the failure as "PATH: reason"; nothing when the file was written, or when
/// stop was requested.
std::optional<QString> replaceFile(const QString& path,
                                   const std::function<bool(QIODevice&)>& write,
                                   std::stop_token stop = {});

} // namespace tagmill
