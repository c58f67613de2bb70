/*
 * Reads a list by feeding all of its bytes to one ListStream in a single take, then finish, so
 * both calls yield the same entries a streamed read would.
 */
#include "lists/ListFile.h"

#include "lists/ListStream.h"
#include "textio/FileBytes.h"
#include "textio/FileReaders.h"

namespace tagmill {

QStringList ListEntries(QByteArray bytes, ListSeparator separator) {
    ListStream stream(separator);
    QStringList entries = stream.take(bytes);
    bytes = QByteArray(); // a list may be hundreds of megabytes
    entries += stream.finish();
    return entries;
}

std::optional<QStringList> LoadListFromTextFile(const QString& path) {
    // A missing file gives nothing rather than an empty list, which callers can tell apart.
    if (!FileExists(path))
        return std::nullopt;
    QByteArray bytes;
    readWholeFile(path, bytes);
    return ListEntries(std::move(bytes), ListSeparator::Lines);
}

} // namespace tagmill
