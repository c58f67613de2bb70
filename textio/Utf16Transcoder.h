#pragma once

#include "textio/PieceBuffer.h"

#include <string>
#include <string_view>

namespace tagmill {

/// Turns UTF-16LE bytes into UTF-8 piece by piece, as decoding the whole file and writing the
/// text as UTF-8 would: a surrogate that is not half of a pair, and a cut last unit, become
/// U+FFFD. A unit or a pair continued in the next piece waits for it. Markup is mostly ASCII,
/// which goes over whole vectors at a time.
class Utf16Transcoder {
public:
    /// Appends the UTF-8 of the bytes to `out`; atEnd for the file's last bytes.
    void append(std::string_view bytes, bool atEnd, PieceBuffer& out);

private:
    std::string m_pending;
    std::string m_joined;
};

} // namespace tagmill
