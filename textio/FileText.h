#pragma once

#include "textio/PieceBuffer.h"
#include "textio/StreamDecoder.h"
#include "textio/TextEncoding.h"
#include "textio/Utf16Transcoder.h"
#include "textio/Utf8Check.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagmill {

class ByteSource;

/// One file's text as a search reads it, piece by piece, and what the values found in it say as
/// UTF-8. The byte-order mark decides how the bytes become text, and is no part of it. The text
/// comes in one of two forms, which the search picks:
///  - bytes, where every ASCII pattern reads as in the text: the bytes of a UTF-8 file and of a
///    file without a mark as they stand, a UTF-16LE file's text as UTF-8;
///  - UTF-16 units, for any file.
/// A file without a mark is UTF-8 when all of its bytes are, Windows-1252 otherwise. Whether it
/// is, is asked only once a value that is not ASCII needs it: most files give ASCII values only,
/// and checking every byte costs a good part of the search. The bytes read before then are read
/// again from the file.
///
/// The text held runs from base() to the last piece read; positions count from the first
/// character after the mark. Its memory stays from one file to the next.
class FileText {
public:
    explicit FileText(std::size_t pieceSize) : m_pieceSize(pieceSize) {}

    /// Starts on a file: reads its first bytes and takes its mark off. The source is read until
    /// the next file starts. Throws FileError when reading fails, as every reading below does.
    void open(ByteSource& source);
    TextEncoding encoding() const { return m_encoding; }
    /// Whether the text can be had as bytes.
    bool hasBytes() const;

    /// Reads the next piece onto the text held, as bytes or as units; false when the file had no
    /// more, its last text then being held. Each file is read in one form only.
    bool readBytes();
    bool readUnits();
    std::string_view bytes() const { return m_bytes.view(); }
    std::u16string_view units() const { return m_units; }
    std::uint64_t base() const { return m_base; }
    /// Forgets the text before the position, which the search no longer needs.
    void keepFrom(std::uint64_t position);
    /// The bytes from `from` to `to`, no longer held, read again from the file.
    std::string bytesBetween(std::uint64_t from, std::uint64_t to);

    /// A value found in the bytes, as UTF-8: the bytes themselves when they read so, else their
    /// text, held here until the next value is asked for. Nothing when the value's bytes are
    /// UTF-8 only if the whole file is, and that is not known yet: the value waits for the end.
    // Always inline, as the rest of the path of every value out of the search is.
    [[gnu::always_inline]] std::optional<std::string_view> utf8(std::string_view value) {
        if (isAscii(value))
            return value;
        return nonAsciiUtf8(value);
    }
    /// A value found in the units, as UTF-8, held here until the next value is asked for.
    std::string_view utf8(std::u16string_view value);
    /// Whether a file without a mark is UTF-8 throughout; asked once it has been read to its end.
    bool isUtf8Throughout() { return verdict() == Verdict::Utf8; }

private:
    enum class Verdict { Utf8, NotUtf8, Open };

    // Out of line: most values are ASCII, and the search they are found in runs better without
    // this part in its midst.
    [[gnu::noinline]] std::optional<std::string_view> nonAsciiUtf8(std::string_view value);
    Verdict verdict();
    void startWatching();
    void firstBytesAsRaw();
    bool readsAsUtf8Throughout();
    std::string transcodedBetween(std::uint64_t from, std::uint64_t to);
    std::size_t readPiece(PieceBuffer& into);

    std::size_t m_pieceSize;
    ByteSource* m_source = nullptr;
    TextEncoding m_encoding = TextEncoding::Unmarked;
    bool m_firstPending = false; // the first bytes, in m_bytes, are not handed on yet
    bool m_ended = false;
    std::uint64_t m_base = 0;

    PieceBuffer m_raw; // the bytes of a piece that becomes text in another form
    PieceBuffer m_bytes;
    std::u16string m_units;
    Utf16Transcoder m_transcoder;
    std::optional<StreamDecoder> m_decoder;

    bool m_watching = false; // whether the bytes read are checked for being UTF-8
    Utf8Validator m_validator;
    QByteArray m_value; // the last value whose text is not its bytes
};

} // namespace tagmill
