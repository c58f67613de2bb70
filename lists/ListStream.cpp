#include "lists/ListStream.h"

#include "textio/FileError.h"
#include "textio/Utf8Check.h"

#include <algorithm>
#include <cstring>

namespace tagmill {

namespace {

// True while the list's first bytes could still grow into a byte-order mark.
bool mayBecomeMark(QByteArrayView start) {
    static const QByteArray marks[] = {QByteArray("\xFF\xFE\0\0", 4), QByteArray("\0\0\xFE\xFF", 4),
                                       QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                                       QByteArray("\xFE\xFF")};
    return std::any_of(std::begin(marks), std::end(marks), [&](const QByteArray& mark) {
        return mark.size() > start.size() && mark.startsWith(start);
    });
}

bool isBigEndian(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16BE || encoding == TextEncoding::Utf32BE;
}

} // namespace

QStringList ListStream::take(QByteArrayView bytes) {
    m_pending.append(bytes);
    return knowsEncoding(false) ? takeEntries(false) : QStringList();
}

QStringList ListStream::finish() {
    knowsEncoding(true);
    return takeEntries(true);
}

// A mark, if any, is dropped once known. NUL-separated names are names as the system gives
// them: no mark is looked for.
bool ListStream::knowsEncoding(bool atEnd) {
    if (m_encoding)
        return true;
    if (m_separator == ListSeparator::Nul) {
        m_encoding = TextEncoding::Unmarked;
        return true;
    }
    if (!atEnd && m_pending.size() < 4 && mayBecomeMark(m_pending))
        return false;
    m_encoding = encodingFromMark(m_pending, m_pending.size());
    m_pending.remove(0, markLength(*m_encoding));
    // A UTF-16 or UTF-32 mark is one unit of its encoding.
    m_unit = isWideEncoding(*m_encoding) ? markLength(*m_encoding) : 1;
    return true;
}

char32_t ListStream::unitAt(qsizetype at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(m_pending.constData() + at);
    char32_t unit = 0;
    for (int k = 0; k < m_unit; ++k)
        unit = (unit << 8) | p[isBigEndian(*m_encoding) ? k : m_unit - 1 - k];
    return unit;
}

bool ListStream::fits(qsizetype bytes) const {
    return bytes / m_unit <= m_longestEntry;
}

// Lines without a mark are each UTF-8 when their bytes are valid UTF-8 and Windows-1252
// otherwise, so that one odd name never changes how the others read. NUL-separated names must
// be UTF-8, as no other name could reach their files.
std::optional<QString> ListStream::decodeEntry(QByteArrayView bytes) const {
    if (m_separator == ListSeparator::Lines)
        return decodeText(bytes, *m_encoding);
    if (!isValidUtf8(std::string_view(bytes.data(), std::size_t(bytes.size()))))
        return std::nullopt;
    return decodeUtf8(bytes);
}

void ListStream::refuse(qsizetype entry, const QString& reason) const {
    throw FileError(QStringLiteral("Entry %1 %2").arg(entry).arg(reason));
}

// Every byte is looked at once: what holds no end is not looked at again when more comes. A CR
// at the very end waits for the next byte, which may make it a CR LF. An entry that cannot be
// handed on stops the entries here; those before it go first, and the next call meets it again.
QStringList ListStream::takeEntries(bool atEnd) {
    const QString tooLong = QStringLiteral("is longer than %1 bytes").arg(m_longestEntry);
    QStringList entries;
    const qsizetype size = m_pending.size();
    qsizetype start = 0;
    qsizetype at = m_scanned;
    const auto hand = [&](qsizetype end) {
        const QByteArrayView entry = QByteArrayView(m_pending).sliced(start, end - start);
        const qsizetype number = m_entriesGiven + 1;
        std::optional<QString> decoded;
        if (fits(entry.size()))
            decoded = decodeEntry(entry);
        if (!decoded && (entries.isEmpty() || atEnd))
            refuse(number, fits(entry.size()) ? QStringLiteral("is not valid UTF-8") : tooLong);
        if (decoded) {
            entries.append(*decoded);
            ++m_entriesGiven;
        }
        return decoded.has_value();
    };
    bool stopped = false;
    for (; !stopped && at + m_unit <= size; at += m_unit) {
        const char32_t unit = unitAt(at);
        qsizetype next;
        if (m_separator == ListSeparator::Nul) {
            if (unit != 0)
                continue;
            next = at + 1;
        } else if (unit == '\n') {
            next = at + m_unit;
        } else if (unit == '\r') {
            if (at + 2 * m_unit <= size)
                next = at + (unitAt(at + m_unit) == '\n' ? 2 : 1) * m_unit;
            else if (atEnd)
                next = at + m_unit;
            else
                break;
        } else {
            continue;
        }
        stopped = !hand(at);
        if (!stopped) {
            start = next;
            at = next - m_unit;
        }
    }
    // What is left holds no end: the last entry when the list has ended, else the start of one.
    if (!stopped && atEnd && start < size && hand(size))
        start = size;
    else if (!stopped && !fits(size - start) && entries.isEmpty())
        refuse(m_entriesGiven + 1, tooLong);
    m_pending.remove(0, start);
    m_scanned = stopped ? 0 : at - start;
    return entries;
}

} // namespace tagmill
