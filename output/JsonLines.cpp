#include "output/JsonLines.h"

#include "simd/Implementation.h"
#include "simd/Near.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tagmill {

namespace {

// Rows are written into this much room beyond their end, so that copies may move whole vectors
// and only then count how many of their bytes belong.
constexpr std::size_t CopySlack = 64;

char* put(char* to, std::string_view bytes) {
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// What stands for each byte that JSON must escape, padded to 8 bytes so that it is stored in one
// move; other bytes have none.
struct Escape {
    char bytes[8];
    std::size_t size;
};

constexpr std::array<Escape, 256> escapeTable() {
    std::array<Escape, 256> table{};
    constexpr char hex[] = "0123456789abcdef";
    for (std::size_t c = 0; c < 0x20; ++c)
        table[c] = {{'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]}, 6};
    const std::pair<char, char> shortOnes[] = {{'"', '"'},  {'\\', '\\'}, {'\r', 'r'}, {'\n', 'n'},
                                               {'\t', 't'}, {'\b', 'b'},  {'\f', 'f'}};
    for (const auto& [c, letter] : shortOnes)
        table[std::size_t(c)] = {{'\\', letter}, 2};
    return table;
}

constexpr std::array<Escape, 256> Escapes = escapeTable();

// Writes the escape of the byte c at `to`, which has 8 bytes of room; returns its end.
char* writeEscape(char* to, char c) {
    const Escape& escape = Escapes[static_cast<unsigned char>(c)];
    std::memcpy(to, escape.bytes, sizeof escape.bytes);
    return to + escape.size;
}

// Copies the bytes from `begin` on, up to `end` or the first byte to escape, to `to`, which has
// room for them and CopySlack bytes more; returns how many. The runs between escapes are mostly
// short (an attribute's value between its quotation marks): the first few dozen bytes are looked
// at inline, and only a longer run calls the chosen implementation.
std::size_t copyPlain(char* to, std::string_view text, std::size_t begin, std::size_t end,
                      const simd::Kernels& kernels) {
    using simd::Near;
    std::size_t done = 0;
    for (; done < Near::Reach && text.size() - (begin + done) >= Near::Width; done += Near::Width) {
        const char* from = text.data() + begin + done;
        std::memcpy(to + done, from, Near::Width);
        const std::uint32_t specials = Near::jsonSpecials(from);
        if (specials != 0 || end - begin - done <= Near::Width)
            return std::min(done + std::size_t(std::countr_zero(specials)), end - begin);
    }
    const std::size_t from = begin + done;
    return done +
           kernels.copyJsonPlain(to + done, text.data() + from, end - from, text.size() - from);
}

// Writes the escaped bytes [begin, end) of the text at `to`, which has room for them and
// CopySlack bytes more; returns the end. Plain runs are copied a vector at a time, tested in
// the same load, so a value without special bytes is one copy a vector.
[[gnu::noinline]] char* writeJsonEscaped(char* to, std::string_view text, std::size_t begin,
                                         std::size_t end) {
    const simd::Kernels& kernels = simd::kernels();
    while (begin < end) {
        const std::size_t plain = copyPlain(to, text, begin, end, kernels);
        to += plain;
        begin += plain;
        if (begin < end)
            to = writeEscape(to, text[begin++]);
    }
    return to;
}

// The part of every row before its value, padded to CopySlack bytes and kept as four blocks: all
// of them are stored every time, without a loop, and what the padding writes the value then
// writes over.
class RowPrefix {
public:
    explicit RowPrefix(std::string_view prefix) : m_prefix(prefix) {
        std::memcpy(m_padded, prefix.data(), std::min(prefix.size(), CopySlack));
    }
    // Writes the prefix at `to`, which has room for it and CopySlack bytes more.
    char* writeAt(char* to) const {
        if (m_prefix.size() <= CopySlack) {
            std::memcpy(to, m_padded, CopySlack);
            return to + m_prefix.size();
        }
        return put(to, m_prefix);
    }

private:
    std::string_view m_prefix;
    char m_padded[CopySlack] = {};
};

// Copies the bytes [begin, end) of the text, which need no escape, to `to`; returns the end.
// Most values are short, and are then moved as one block of 16 bytes where the text holds them.
inline char* writePlain(char* to, std::string_view text, std::size_t begin, std::size_t end) {
    if (end - begin <= 16 && text.size() - begin >= 16)
        std::memcpy(to, text.data() + begin, 16);
    else
        std::memcpy(to, text.data() + begin, end - begin);
    return to + (end - begin);
}

// Where the first byte to escape stands from `from` on; the text's size when none does. In rows
// that hold quotation marks the next one mostly stands within a value or two: the next few dozen
// bytes are looked at inline first.
std::size_t nextSpecial(std::string_view text, std::size_t from, const simd::Kernels& kernels) {
    std::size_t i = from;
    if (const std::size_t at = simd::Near::firstJsonSpecial(text, i); at != text.npos)
        return at;
    const char* end = text.data() + text.size();
    return std::size_t(kernels.findJsonSpecial(text.data() + i, end) - text.data());
}

// The most bytes an escape stands in for one byte.
constexpr std::size_t LongestEscape = 6;

} // namespace

void appendJsonEscaped(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    const std::size_t size = at + text.size() + simd::kernels().jsonEscapeGrowth(text);
    out.resize(size + CopySlack);
    writeJsonEscaped(out.data() + at, text, 0, text.size());
    out.resize(size);
}

// The rows of a batch are written into room for them as they would be without escapes and an
// eighth of the values' bytes more, so the buffer mostly grows once; only a value whose escapes
// could run past the room makes it grow again. Counting the escapes first would take a pass of its
// own over every value.
void writeJsonRows(std::string& out, std::size_t at, std::string_view prefix,
                   const ValueBatch& values) {
    constexpr char end[] = {'"', '}', '\n'};
    const std::string_view text = values.text();
    const RowPrefix rowPrefix(prefix);
    const std::size_t rowExtra = prefix.size() + sizeof end;
    // Room for the rows from value `first` on, escaped or not, and CopySlack bytes more.
    auto plainRoom = [&](std::size_t first, std::size_t from) {
        const std::size_t rest = text.size() - from;
        return rest + rest / 8 + (values.count() - first) * rowExtra + CopySlack;
    };
    out.resize(std::max(out.size(), at + plainRoom(0, 0)));
    // Rows are written through char pointers, which may alias anything in memory; the loop works
    // on copies in registers, or the compiler reads the buffer's and batch's fields after every
    // store.
    char* to = out.data() + at;
    char* limit = out.data() + out.size();
    const std::size_t count = values.count();
    // Where the next byte to escape stands: the values before it are copied as they are, so that
    // the batch's text is looked at once, a vector at a time, and not a call per value.
    const simd::Kernels& kernels = simd::kernels();
    std::size_t special = nextSpecial(text, 0, kernels);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t valueEnd = values.endOf(i);
        const std::size_t worst = rowExtra + LongestEscape * (valueEnd - begin) + CopySlack;
        if (std::size_t(limit - to) < worst) {
            const auto written = std::size_t(to - out.data());
            out.resize(written + worst + plainRoom(i, begin));
            to = out.data() + written;
            limit = out.data() + out.size();
        }
        to = rowPrefix.writeAt(to);
        if (valueEnd <= special) {
            to = writePlain(to, text, begin, valueEnd);
        } else {
            to = writeJsonEscaped(to, text, begin, valueEnd);
            special = nextSpecial(text, valueEnd, kernels);
        }
        std::memcpy(to, end, sizeof end);
        to += sizeof end;
        begin = valueEnd;
    }
    out.resize(std::size_t(to - out.data()));
}

void JsonLines::writeRows(std::string& out, std::size_t at, std::string_view entry,
                          const ValueBatch& values) const {
    std::string prefix = "{\"file\":\"";
    appendJsonEscaped(prefix, entry);
    prefix += "\",\"value\":\"";
    writeJsonRows(out, at, prefix, values);
}

} // namespace tagmill
