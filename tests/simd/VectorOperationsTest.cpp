// Every vector operation of every implementation this processor runs, against the operation's
// plain meaning, at every place of a 64-byte block: a lane, a half or a vector mixed up, or an
// edge byte (0x00, 0x7F, 0x80, 0xFF) taken wrongly, shows as a wrong byte here.

#include "simd/Implementation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

using namespace tagmill::simd;

namespace {

using Block = std::array<unsigned char, 64>;

unsigned char expectedAt(Operation operation, const Block& a, const Block& b, std::size_t i) {
    const unsigned x = a[i], y = b[i];
    switch (operation) {
    case Operation::Copy:
        return x;
    case Operation::Or:
        return x | y;
    case Operation::And:
        return x & y;
    case Operation::AndNot:
        return x & ~y;
    case Operation::Xor:
        return x ^ y;
    case Operation::Equal:
        return x == y ? 0xFF : 0;
    case Operation::Min:
        return std::min(x, y);
    case Operation::SubSat:
        return x > y ? x - y : 0;
    case Operation::Add:
        return (x + y) & 0xFF;
    case Operation::High:
        return x >> 4;
    case Operation::Lookup:
        return b[x & 0x0F];
    case Operation::Before1:
        return i >= 1 ? a[i - 1] : b[64 - 1 + i];
    case Operation::Before2:
        return i >= 2 ? a[i - 2] : b[64 - 2 + i];
    case Operation::Before3:
        return i >= 3 ? a[i - 3] : b[64 - 3 + i];
    case Operation::Broadcast:
        return a[0];
    case Operation::Narrow:
        break;
    }
    return i < 32 ? a[2 * i] : b[2 * i - 64];
}

const char* chars(const Block& block) {
    return reinterpret_cast<const char*>(block.data());
}

// Bytes at the edges that comparisons, saturation, nibbles and high bits turn on, in pairs.
constexpr std::pair<unsigned char, unsigned char> Pairs[] = {
    {0x00, 0x00}, {0x00, 0xFF}, {0xFF, 0x00}, {0x7F, 0x80}, {0x80, 0x7F}, {0xFF, 0xFF},
    {0x1F, 0x20}, {0x20, 0x1F}, {0x0F, 0xF0}, {0x3C, 0x3C}, {0x01, 0x02}, {0xC0, 0x80}};

// Blocks whose other bytes all differ from each other, once with b unlike a and once equal.
std::pair<Block, Block> backgrounds(bool same) {
    Block a, b;
    for (std::size_t i = 0; i < 64; ++i) {
        a[i] = static_cast<unsigned char>(i * 13 + 5);
        b[i] = same ? a[i] : static_cast<unsigned char>(i * 29 + 200);
    }
    return {a, b};
}

TEST(VectorOperations, EveryOperationIsRightAtEveryPlace) {
    for (Implementation implementation : runnableImplementations()) {
        const Kernels& kernels = kernelsOf(implementation);
        ASSERT_EQ(kernels.implementation, implementation);
        for (int o = 0; o < OperationCount; ++o) {
            const auto operation = Operation(o);
            for (bool same : {false, true})
                for (const auto& [x, y] : Pairs)
                    for (std::size_t at = 0; at < 64; ++at) {
                        auto [a, b] = backgrounds(same);
                        a[at] = x;
                        b[at] = y;
                        char out[64];
                        kernels.apply(operation, chars(a), chars(b), out);
                        for (std::size_t i = 0; i < 64; ++i)
                            ASSERT_EQ(static_cast<unsigned char>(out[i]),
                                      expectedAt(operation, a, b, i))
                                << nameOf(implementation) << ", operation " << o << ", bytes "
                                << int(x) << " and " << int(y) << " at " << at << ", byte " << i;
                    }
        }
    }
}

TEST(VectorOperations, HighBitsStandAtTheirBytesPlaces) {
    for (Implementation implementation : runnableImplementations())
        for (const auto& [x, y] : Pairs)
            for (std::size_t at = 0; at < 64; ++at) {
                auto [a, b] = backgrounds(false);
                a[at] = x;
                std::uint64_t expected = 0;
                for (std::size_t i = 0; i < 64; ++i)
                    expected |= std::uint64_t(a[i] >> 7) << i;
                ASSERT_EQ(kernelsOf(implementation).highBits(chars(a)), expected)
                    << nameOf(implementation) << ", byte " << int(x) << " at " << at;
            }
}

TEST(VectorOperations, PortableAlwaysRunsAndTheBestComesFirst) {
    const auto& runnable = runnableImplementations();
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(runnable.back(), Implementation::Portable);
    // Without TAGMILL_SIMD the best is chosen; with a runnable one named, that one.
    const char* forced = std::getenv("TAGMILL_SIMD");
    const Implementation expected = [&] {
        for (Implementation implementation : runnable)
            if (forced && nameOf(implementation) == forced)
                return implementation;
        return runnable.front();
    }();
    EXPECT_EQ(kernels().implementation, expected);
}

} // namespace
