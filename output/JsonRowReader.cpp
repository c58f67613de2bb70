/*
 * Turns one line of JSON text into the two strings of a row. RowParser walks a pair of pointers
 * over the line, token by token, and throws RowFault through fault at the first thing that breaks
 * the expected shape. String contents are copied a plain run at a time, and the parser stops only
 * at a quotation mark, a backslash or a control byte, where escapes are undone into UTF-8. The
 * parser holds its own position, so each line gets a parser of its own.
 */
#include "output/JsonRowReader.h"

#include "simd/Implementation.h"

namespace tagmill {

namespace {

[[noreturn]] void fault(const QString& reason) {
    throw RowFault{reason};
}

// Encodes c as UTF-8 in one to four bytes: 0xE9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
// Values reach at most 0x10FFFF, from a surrogate pair.
void appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The first byte from `at` on that ends a string's plain run: its closing quotation mark, a
// backslash, or a control character, which is a fault; a vector of bytes is tested at once.
const char* plainRunEnd(const char* at, const char* end) {
    // Returns `end` when no such byte is found, which readString takes as a string without its
    // closing quote.
    return simd::kernels().findJsonSpecial(at, end);
}

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

class RowParser {
public:
    explicit RowParser(std::string_view line)
        : m_at(line.data()), m_end(line.data() + line.size()) {}

    void parse(std::string& file, std::string& value) {
        skipBlanks();
        if (!take('{'))
            fault(QStringLiteral("not a JSON object"));
        // Index 0 is "file" and index 1 is "value". An empty object passes the braces and fails at
        // the check for "value".
        bool seen[2] = {false, false};
        skipBlanks();
        if (!take('}')) {
            do {
                member(file, value, seen);
            } while (take(','));
            if (!take('}'))
                fault(QStringLiteral("expected ',' or '}'"));
        }
        // CR counts as a blank, so a CR left at the end of the line is accepted.
        skipBlanks();
        if (m_at != m_end)
            fault(QStringLiteral("text after the object"));
        // "value" is checked before "file", so a row missing both is reported as missing "value".
        if (!seen[1])
            fault(QStringLiteral("no \"value\""));
        if (!seen[0])
            fault(QStringLiteral("no \"file\""));
    }

private:
    // One "key":"text" with the blanks around it; seen tells which of "file" and "value" came.
    void member(std::string& file, std::string& value, bool (&seen)[2]) {
        skipBlanks();
        if (m_at == m_end || *m_at != '"')
            fault(QStringLiteral("expected a key in quotes"));
        // m_key is reused from one member to the next, so its storage stays allocated.
        m_key.clear();
        readString(m_key);
        const int which = m_key == "file" ? 0 : m_key == "value" ? 1 : -1;
        if (which < 0)
            fault(QStringLiteral("unknown key \"%1\"").arg(QString::fromStdString(m_key)));
        if (seen[which])
            fault(QStringLiteral("\"%1\" given twice").arg(QString::fromStdString(m_key)));
        skipBlanks();
        if (!take(':'))
            fault(QStringLiteral("expected ':' after the key"));
        skipBlanks();
        if (m_at == m_end || *m_at != '"')
            fault(QStringLiteral("\"%1\" is not a string").arg(QString::fromStdString(m_key)));
        // The target is cleared only once its key is known. After a fault, file or value may still
        // hold part of a string.
        std::string& text = which == 0 ? file : value;
        text.clear();
        readString(text);
        seen[which] = true;
        skipBlanks();
    }

    void skipBlanks() {
        // LF is not a blank here, because the line comes without its line end.
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\r'))
            ++m_at;
    }

    bool take(char c) {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // The string at the quotation mark m_at stands on, its escapes undone, appended to out.
    void readString(std::string& out) {
        ++m_at;
        for (;;) {
            const char* plain = m_at;
            // The plain run is appended before the stopping byte is looked at, so a quote ends the
            // string only after its text is in.
            m_at = plainRunEnd(m_at, m_end);
            out.append(plain, std::size_t(m_at - plain));
            if (m_at == m_end)
                fault(QStringLiteral("a string without its closing quote"));
            const char c = *m_at++;
            if (c == '"')
                return;
            if (c != '\\')
                fault(QStringLiteral("a control character not escaped"));
            readEscape(out);
        }
    }

    // The escape after a backslash.
    void readEscape(std::string& out) {
        if (m_at == m_end)
            fault(QStringLiteral("a string without its closing quote"));
        const char c = *m_at++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'u':
            appendCodePoint(out, readUnicodeEscape());
            return;
        default:
            // Only printable ASCII is named in the message. Other bytes, such as UTF-8 lead bytes,
            // which are negative as char, get the bare text.
            fault(c > 0x20 && c < 0x7F ? QStringLiteral("a bad escape \\%1").arg(QChar(c))
                                       : QStringLiteral("a bad escape"));
        }
    }

    // The character of a \u escape, the "\u" taken already: a surrogate pair's two escapes give
    // one. A surrogate alone stands for no character, and UTF-8 has no form for it.
    char32_t readUnicodeEscape() {
        // Points at the backslash, so the fault can quote all six bytes of the escape, which
        // readHex has already taken.
        const char* escape = m_at - 2;
        const char32_t unit = readHex();
        if (isHighSurrogate(unit) && m_end - m_at >= 2 && m_at[0] == '\\' && m_at[1] == 'u') {
            m_at += 2;
            const char32_t low = readHex();
            if (isLowSurrogate(low))
                return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        // A high surrogate followed by an escape that is not a low surrogate also ends here, and
        // the fault names the high one.
        if (isHighSurrogate(unit) || isLowSurrogate(unit))
            fault(QStringLiteral("a lone surrogate %1").arg(QString::fromLatin1(escape, 6)));
        return unit;
    }

    char32_t readHex() {
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i, ++m_at) {
            // At the end of the line this reads NUL, which is no digit, so the fault is thrown
            // before m_at could pass m_end.
            const char c = m_at == m_end ? '\0' : *m_at;
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                fault(QStringLiteral("a bad \\u escape"));
            unit = unit << 4 | char32_t(digit);
        }
        return unit;
    }

    const char* m_at;
    const char* m_end;
    std::string m_key;
};

} // namespace

// The parser lives only for this call. On success, both strings hold exactly the unescaped values.
void parseJsonRow(std::string_view line, std::string& file, std::string& value) {
    RowParser(line).parse(file, value);
}

} // namespace tagmill
