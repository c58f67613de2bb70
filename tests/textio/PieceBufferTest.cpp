// The buffer a file's text is read into: whatever is added, dropped and emptied, it holds the
// bytes a plain string would; each piece starts on a 64-byte boundary while the bytes held are
// few; and bytes held long are not moved once a piece.

#include "textio/PieceBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace tagmill;

namespace {

bool onBoundary(const char* p) {
    return reinterpret_cast<std::uintptr_t>(p) % PieceBuffer::Alignment == 0;
}

// Adds `count` bytes as a read does: asks for more room than it fills.
void add(PieceBuffer& buffer, std::string& model, std::size_t count, char first) {
    char* room = buffer.room(count + 7);
    for (std::size_t k = 0; k < count; ++k)
        room[k] = char(first + k % 23);
    buffer.grow(count);
    for (std::size_t k = 0; k < count; ++k)
        model += char(first + k % 23);
}

TEST(PieceBuffer, HoldsWhatAStringWouldAndPutsPiecesOnABoundaryWhileFewBytesAreHeld) {
    std::mt19937 random(7);
    PieceBuffer buffer;
    std::string model;
    for (int step = 0; step < 20000; ++step) {
        const unsigned kind = random() % 16;
        if (kind == 0) {
            buffer.clear();
            model.clear();
        } else if (kind < 6 && !model.empty()) {
            const std::size_t n = random() % (model.size() + 1);
            buffer.dropFront(n);
            model.erase(0, n);
        } else {
            // Mostly small pieces; now and then one that makes the memory grow.
            const std::size_t count = random() % 8 == 0 ? random() % 70000 : random() % 300;
            const bool few = model.size() <= PieceBuffer::MostMovedToAlign;
            const char* room = buffer.room(count);
            if (few) {
                ASSERT_TRUE(onBoundary(room)) << "step " << step << ", " << model.size();
            }
            add(buffer, model, count, char('a' + step % 26));
        }
        ASSERT_EQ(buffer.size(), model.size()) << "step " << step;
        ASSERT_EQ(buffer.view(), model) << "step " << step;
    }
}

TEST(PieceBuffer, MovesBytesHeldLongOnlyNowAndThen) {
    for (const std::size_t held : {std::size_t(0), 100 * PieceBuffer::MostMovedToAlign}) {
        PieceBuffer buffer;
        std::string model;
        add(buffer, model, held, 'h');
        // A piece at a time, as a search reads; what is held stays, or grows by every piece.
        for (const bool drop : {true, false}) {
            int moves = 0;
            for (int piece = 0; piece < 2000; ++piece) {
                const char* before = buffer.view().data();
                const bool heldAny = buffer.size() > 0;
                add(buffer, model, 4096, 'p');
                moves += heldAny && buffer.view().data() != before;
                if (drop) {
                    buffer.dropFront(4096);
                    model.erase(0, 4096);
                }
            }
            ASSERT_EQ(buffer.view(), model);
            EXPECT_LE(moves, held == 0 ? 40 : 20) << held << " held, dropping " << drop;
        }
    }
}

TEST(PieceBuffer, AMovedBufferIsEmptyAndTheOtherHoldsItsBytes) {
    PieceBuffer first;
    std::string model;
    add(first, model, 1000, 'x');
    first.dropFront(10);
    model.erase(0, 10);
    PieceBuffer second(std::move(first));
    EXPECT_EQ(second.view(), model);
    EXPECT_EQ(first.size(), 0u); // NOLINT(bugprone-use-after-move): moved from, and empty
    first = std::move(second);
    EXPECT_EQ(first.view(), model);
    std::string again;
    add(second, again, 5, 'y'); // a moved-from buffer takes bytes again
    EXPECT_EQ(second.view(), again);
}

} // namespace
