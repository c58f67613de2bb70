#pragma once

#include "lists/ListFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace tagmill {

/// A list read as it comes, from a pipe say, handing on its entries as soon as they are certain:
/// in the end exactly the entries ListEntries gives for the whole of its bytes, in their order.
/// NUL-separated entries are certain once their NUL comes. Lines are certain only while every
/// byte so far is ASCII, which reads the same whatever the whole list turns out to be; from the
/// first other byte on, the rest waits for the end, where the whole list's verdict decodes it.
class ListStream {
public:
    explicit ListStream(ListSeparator separator) : m_separator(separator) {}

    /// Takes the list's next bytes; gives the entries they make certain. Throws FileError as
    /// ListEntries does, for a NUL-separated entry that is not valid UTF-8, once the entries
    /// before it have been given.
    QStringList take(QByteArrayView bytes);
    /// The list has ended: gives the entries left.
    QStringList finish();

private:
    QStringList takeNulSeparated();
    QStringList takeAsciiLines();

    ListSeparator m_separator;
    QByteArray m_pending;    // bytes not handed on yet
    qsizetype m_checked = 0; // how much of m_pending is known to be ASCII
    bool m_allAscii = true;  // false from the first byte of another kind on
    qsizetype m_entriesGiven = 0;
};

} // namespace tagmill
