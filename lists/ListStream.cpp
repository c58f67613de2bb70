#include "lists/ListStream.h"

#include "textio/FileError.h"
#include "textio/FileReaders.h"
#include "textio/TextEncoding.h"
#include "textio/Utf8Check.h"

#include <algorithm>
#include <utility>

namespace tagmill {

QStringList ListStream::take(QByteArrayView bytes) {
    m_pending.append(bytes);
    return m_separator == ListSeparator::Nul ? takeNulSeparated() : takeAsciiLines();
}

QStringList ListStream::takeNulSeparated() {
    QStringList entries;
    qsizetype start = 0;
    for (qsizetype end; (end = m_pending.indexOf('\0', start)) >= 0; start = end + 1) {
        const QByteArrayView entry = QByteArrayView(m_pending).sliced(start, end - start);
        if (!isValidUtf8(std::string_view(entry.data(), std::size_t(entry.size())))) {
            // The entries before it go first, so that their files are searched all the same;
            // the next bytes, or the end, meet the bad entry again.
            if (!entries.isEmpty())
                break;
            throw FileError(QStringLiteral("Entry %1 is not valid UTF-8").arg(m_entriesGiven + 1));
        }
        entries.append(decodeUtf8(entry));
        ++m_entriesGiven;
    }
    m_pending.remove(0, start);
    return entries;
}

// Lines that end in LF only: a CR at the end may be the first half of a CR LF. A byte-order
// mark needs a byte above 0x7F within the list's first four, before any LF could end a line.
QStringList ListStream::takeAsciiLines() {
    if (!m_allAscii)
        return {};
    const auto nonAscii = std::find_if(m_pending.cbegin() + m_checked, m_pending.cend(),
                                       [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    m_allAscii = nonAscii == m_pending.cend();
    m_checked = nonAscii - m_pending.cbegin();
    const qsizetype lastLf = QByteArrayView(m_pending).first(m_checked).lastIndexOf('\n');
    if (lastLf < 0)
        return {};
    // ASCII reads the same in every encoding a list without a mark may turn out to have.
    const QStringList lines =
        SplitCrLfLines(QString::fromLatin1(QByteArrayView(m_pending).first(lastLf + 1)));
    m_pending.remove(0, lastLf + 1);
    m_checked -= lastLf + 1;
    m_entriesGiven += lines.size();
    return lines;
}

QStringList ListStream::finish() {
    QByteArray rest = std::exchange(m_pending, QByteArray());
    m_checked = 0;
    if (m_separator == ListSeparator::Nul) {
        if (rest.isEmpty())
            return {};
        rest.append('\0');
        m_pending = std::move(rest);
        return takeNulSeparated();
    }
    if (m_entriesGiven == 0)
        return ListEntries(std::move(rest), ListSeparator::Lines);
    // What was handed on is whole ASCII lines: the rest starts a line, with no mark before it,
    // and is valid UTF-8 exactly when the whole list is.
    const QString text = decodeNarrow(rest);
    return text.isEmpty() ? QStringList() : SplitCrLfLines(text);
}

} // namespace tagmill
