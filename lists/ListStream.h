#pragma once

#include "lists/ListFile.h"
#include "textio/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <limits>
#include <optional>

namespace tagmill {

/// A list read as it comes, from a pipe say, handing on each entry as soon as it has ended: in
/// the end exactly the entries ListEntries gives for the whole of its bytes, in their order.
/// Each entry is looked at once, so the time taken grows with the list's size alone, and only
/// the entry not ended yet is held, so memory stays within the longest entry allowed.
class ListStream {
public:
    static constexpr qsizetype AnyLength = std::numeric_limits<qsizetype>::max();

    /// longestEntry counts bytes, or units of a UTF-16 or UTF-32 list.
    explicit ListStream(ListSeparator separator, qsizetype longestEntry = AnyLength)
        : m_separator(separator), m_longestEntry(longestEntry) {}

    /// Takes the list's next bytes; gives the entries they end. Throws FileError naming the
    /// first entry that is longer than allowed, as soon as that many bytes of it have come, or
    /// (NUL-separated) that is not valid UTF-8; the entries before it are given first.
    QStringList take(QByteArrayView bytes);
    /// The list has ended: gives the entries left.
    QStringList finish();

private:
    bool knowsEncoding(bool atEnd);
    QStringList takeEntries(bool atEnd);
    char32_t unitAt(qsizetype at) const;
    bool fits(qsizetype units) const;
    std::optional<QString> decodeEntry(QByteArrayView bytes) const;
    [[noreturn]] void refuse(qsizetype entry, const QString& reason) const;

    ListSeparator m_separator;
    qsizetype m_longestEntry;
    QByteArray m_pending;    // the bytes of entries not handed on yet
    qsizetype m_scanned = 0; // how much of m_pending is known to hold no entry's end
    std::optional<TextEncoding> m_encoding; // known once the list's first bytes have come
    int m_unit = 1;                         // bytes a unit of that encoding takes
    qsizetype m_entriesGiven = 0;
};

} // namespace tagmill
