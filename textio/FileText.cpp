#include "textio/FileText.h"

#include "textio/ByteSource.h"
#include "textio/FileError.h"

#include <QStringView>

#include <algorithm>
#include <utility>

namespace tagmill {

namespace {

constexpr std::size_t LongestMark = 4;

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

QByteArrayView viewOf(std::string_view bytes) {
    return {bytes.data(), qsizetype(bytes.size())};
}

[[noreturn]] void fileChanged() {
    throw FileError(QStringLiteral("The file changed while it was read"));
}

} // namespace

// Appends up to a piece of bytes from the source; how many came (0 at its end).
std::size_t FileText::readPiece(PieceBuffer& into) {
    const std::size_t got = m_source->read(into.room(m_pieceSize), m_pieceSize);
    into.grow(got);
    return got;
}

void FileText::open(ByteSource& source) {
    m_source = &source;
    m_bytes.clear();
    while (m_bytes.size() < LongestMark && readPiece(m_bytes) > 0) {
    }
    m_encoding = encodingFromMark(viewOf(m_bytes.view()), qint64(m_bytes.size()));
    m_bytes.dropFront(std::size_t(markLength(m_encoding)));
    m_firstPending = true;
    m_ended = false;
    m_base = 0;
    m_transcoder = Utf16Transcoder();
    m_decoder.reset();
    m_watching = false;
    m_validator = Utf8Validator();
}

bool FileText::hasBytes() const {
    return !isWideEncoding(m_encoding) || m_encoding == TextEncoding::Utf16LE;
}

bool FileText::readBytes() {
    if (m_encoding == TextEncoding::Utf16LE) {
        // Markup is mostly ASCII, whose units become bytes a vector at a time, and the bytes
        // are searched as fast as a UTF-8 file's.
        if (std::exchange(m_firstPending, false)) {
            firstBytesAsRaw();
            m_transcoder.append(m_raw.view(), false, m_bytes);
            return true;
        }
        m_raw.clear();
        const std::size_t got = readPiece(m_raw);
        m_ended = got == 0;
        m_transcoder.append(m_raw.view(), m_ended, m_bytes);
        return !m_ended;
    }
    // The first bytes, held already, are the text's first.
    if (std::exchange(m_firstPending, false))
        return true;
    const std::size_t got = readPiece(m_bytes);
    m_ended = got == 0;
    if (m_watching)
        m_validator.add(bytes().substr(bytes().size() - got), m_ended);
    return !m_ended;
}

bool FileText::readUnits() {
    if (std::exchange(m_firstPending, false)) {
        firstBytesAsRaw();
        m_units.clear();
        TextEncoding decodeAs = m_encoding;
        if (m_encoding == TextEncoding::Unmarked) {
            // Non-ASCII letters can only be compared once it is known how the bytes decode.
            decodeAs = readsAsUtf8Throughout() ? TextEncoding::Utf8 : TextEncoding::Unmarked;
            m_source->rewind();
            m_raw.clear();
        }
        m_decoder.emplace(decodeAs);
        m_decoder->decode(m_raw.view(), false, m_units);
        return true;
    }
    m_raw.clear();
    const std::size_t got = readPiece(m_raw);
    m_ended = got == 0;
    m_decoder->decode(m_raw.view(), m_ended, m_units);
    return !m_ended;
}

// The first bytes are read as the text's, which they are for most files; for the others they
// become the first piece that is decoded.
void FileText::firstBytesAsRaw() {
    std::swap(m_raw, m_bytes);
    m_bytes.clear();
}

// Reads the file to its end.
bool FileText::readsAsUtf8Throughout() {
    Utf8Validator validator;
    validator.add(m_raw.view(), false);
    for (;;) {
        m_raw.clear();
        const std::size_t got = readPiece(m_raw);
        validator.add(m_raw.view(), got == 0);
        if (got == 0 || !validator.valid())
            return validator.valid();
    }
}

void FileText::keepFrom(std::uint64_t position) {
    if (position <= m_base)
        return;
    if (m_decoder)
        m_units.erase(0, std::size_t(position - m_base));
    else
        m_bytes.dropFront(std::size_t(position - m_base));
    m_base = position;
}

std::string FileText::bytesBetween(std::uint64_t from, std::uint64_t to) {
    if (m_encoding == TextEncoding::Utf16LE)
        return transcodedBetween(from, to);
    std::string bytes(std::size_t(to - from), '\0');
    const std::uint64_t offset = from + std::uint64_t(markLength(m_encoding));
    if (m_source->readAt(offset, bytes.data(), bytes.size()) != bytes.size())
        fileChanged();
    return bytes;
}

// Positions in a UTF-16LE file's UTF-8 are found by writing it again from the start.
std::string FileText::transcodedBetween(std::uint64_t from, std::uint64_t to) {
    Utf16Transcoder transcoder;
    std::string piece(m_pieceSize, '\0');
    PieceBuffer text;
    std::string between;
    std::uint64_t offset = std::uint64_t(markLength(m_encoding));
    for (std::uint64_t written = 0; written < to;) {
        const std::size_t got = m_source->readAt(offset, piece.data(), piece.size());
        offset += got;
        text.clear();
        transcoder.append(std::string_view(piece.data(), got), got == 0, text);
        const std::uint64_t start = std::max(from, written);
        const std::uint64_t end = std::min(to, written + std::uint64_t(text.size()));
        if (start < end)
            between.append(text.view().data() + (start - written), std::size_t(end - start));
        written += std::uint64_t(text.size());
        if (got == 0)
            break;
    }
    if (between.size() != to - from)
        fileChanged();
    return between;
}

std::optional<std::string_view> FileText::nonAsciiUtf8(std::string_view value) {
    switch (m_encoding) {
    case TextEncoding::Utf8:
        if (isValidUtf8(value))
            return value;
        m_value = decodeUtf8(viewOf(value)).toUtf8();
        return viewOf(m_value);
    case TextEncoding::Unmarked:
        switch (verdict()) {
        case Verdict::Utf8:
            return value;
        case Verdict::NotUtf8:
            m_value = decodeWindows1252(viewOf(value)).toUtf8();
            return viewOf(m_value);
        case Verdict::Open:
            return std::nullopt;
        }
        break;
    default:
        break;
    }
    // UTF-8 the transcoder wrote.
    return value;
}

std::string_view FileText::utf8(std::u16string_view value) {
    m_value = QStringView(value.data(), qsizetype(value.size())).toUtf8();
    return viewOf(m_value);
}

FileText::Verdict FileText::verdict() {
    if (!m_watching)
        startWatching();
    if (!m_validator.valid())
        return Verdict::NotUtf8;
    return m_ended ? Verdict::Utf8 : Verdict::Open;
}

// The bytes no longer held are read again; the search still holds the rest. Only a file without
// a mark is watched, so the text's positions are the file's.
void FileText::startWatching() {
    m_watching = true;
    std::string piece;
    for (std::uint64_t offset = 0; offset < m_base && m_validator.valid();) {
        piece.resize(std::size_t(std::min<std::uint64_t>(m_pieceSize, m_base - offset)));
        if (m_source->readAt(offset, piece.data(), piece.size()) != piece.size())
            fileChanged();
        m_validator.add(piece, false);
        offset += piece.size();
    }
    m_validator.add(bytes(), m_ended);
}

} // namespace tagmill
