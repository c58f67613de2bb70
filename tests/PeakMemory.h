#pragma once

#include <QFile>
#include <QString>

/// A process's peak resident memory in KiB, from /proc: this process's, or that of the process
/// pid; -1 where that cannot be read.
inline qint64 peakMemoryKiB(qint64 pid = 0) {
    QFile status(pid == 0 ? QStringLiteral("/proc/self/status")
                          : QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
