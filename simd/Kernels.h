#pragma once

// The scans that look at many bytes at once, as one table of functions per implementation of
// the vector operations. Every entry is written once, over the operations (GenericKernels.h);
// each implementation's file builds the table for its own instruction set.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tagmill::simd {

enum class Implementation { Avx2, Sse2, Neon, Portable };

/// A pattern starting with "<", probed on the character after the "<" and on its last one. The
/// fold bytes are 0x20 for letters, whose case bit is then set before comparing.
struct PatternProbe {
    std::size_t lastOffset;
    char second, secondFold, last, lastFold;
};
inline constexpr std::size_t MaxProbes = 4;

/// The vector operations themselves, each over one block of 64 bytes, so that tests can hold
/// every implementation's result against the plain meaning of the operation at every place.
enum class Operation {
    Copy,      // load, store
    Or,        // a | b
    And,       // a & b
    AndNot,    // a & ~b
    Xor,       // a ^ b
    Equal,     // 0xFF where a == b
    Min,       // the smaller unsigned byte
    SubSat,    // a - b, at least 0
    Add,       // a + b, wrapping
    High,      // a >> 4
    Lookup,    // the first 16 bytes of b at the low nibble of a
    Before1,   // a moved on by 1, the last byte of b first
    Before2,   // by 2
    Before3,   // by 3
    Broadcast, // every byte the first of a
    Narrow     // the low byte of each 16-bit unit of a, then of b
};
inline constexpr int OperationCount = int(Operation::Narrow) + 1;

struct Kernels {
    Implementation implementation;

    /// Position of the first c at or after `from`; npos when there is none.
    std::size_t (*findByte)(std::string_view text, std::size_t from, char c);
    /// Positions of c at or after `from`, written to `at` in order, at most `capacity` of them
    /// (at least 64); returns how many, and moves `from` to where the search stopped: the
    /// text's length once it has looked at every byte. Finding many per call pays for the call
    /// where c is frequent, as quotation marks are.
    std::size_t (*findBytes)(std::string_view text, std::size_t& from, char c, std::size_t* at,
                             std::size_t capacity);
    /// Position of the last c in [begin, end); npos when there is none.
    std::size_t (*findLastByte)(std::string_view text, std::size_t begin, std::size_t end, char c);
    /// Position of the first CR or LF at or after `from`; the text's length when there is none.
    std::size_t (*findLineBreak)(std::string_view text, std::size_t from);
    /// The first "<" at or after i followed as one of the probes says, among whole vectors that
    /// the probes' bytes fit in (npos when there is none there); leaves i where a byte-by-byte
    /// loop goes on. `longestOffset` is the furthest byte after a "<" that a probe looks at.
    std::size_t (*findProbed)(std::string_view text, std::size_t& i, const PatternProbe* probes,
                              std::size_t count, std::size_t longestOffset);
    /// The same for a "<" whose next byte `follows` lets through, among whole vectors with the
    /// byte after them.
    std::size_t (*findFollowedLt)(std::string_view text, std::size_t& i,
                                  const std::array<bool, 256>& follows);
    /// Position of the first CR or LF unit at or after `from`; the text's length when none.
    std::size_t (*findLineBreak16)(std::u16string_view text, std::size_t from);
    /// Position of the first unit c at or after `from`; the text's length when there is none.
    std::size_t (*findUnit)(std::u16string_view text, std::size_t from, char16_t c);

    /// Writes the UTF-16LE units at `units` that are ASCII as bytes at `out`, up to `count` of
    /// them, as long as whole vectors of them are; returns how many were written.
    std::size_t (*narrowAscii16)(const char* units, std::size_t count, char* out);

    /// True when the bytes are well-formed UTF-8.
    bool (*isValidUtf8)(std::string_view bytes);
    /// True when every byte is below 0x80.
    bool (*isAscii)(std::string_view bytes);

    /// Copies bytes from `from` to `to` as long as JSON need not escape them, at most `count`;
    /// returns how many were plain. Moves whole vectors while `readable` bytes allow, so `to`
    /// needs 32 bytes of room beyond what is copied.
    std::size_t (*copyJsonPlain)(char* to, const char* from, std::size_t count,
                                 std::size_t readable);
    /// How many bytes JSON's escapes add to the text.
    std::size_t (*jsonEscapeGrowth)(std::string_view text);
    /// The first byte at or after `at` that ends a JSON string's plain run: a quotation mark, a
    /// backslash or a control character; `end` when there is none.
    const char* (*findJsonSpecial)(const char* at, const char* end);
    /// True when the text holds a comma, a quotation mark, CR or LF.
    bool (*needsCsvQuotes)(std::string_view text);

    /// The operation on the 64-byte blocks a and b, into out.
    void (*apply)(Operation operation, const char* a, const char* b, char* out);
    /// A bit for each of the 64 bytes whose high bit is set, the first byte lowest.
    std::uint64_t (*highBits)(const char* block);
};

} // namespace tagmill::simd
