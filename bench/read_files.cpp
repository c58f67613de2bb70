// The read limit: reads every file named on the command line with two threads, in pieces of the
// size the search reads, to a place on a 64-byte boundary as the search does, and does nothing
// else. What tagmill-cli takes beyond this is the search's own cost.
//
//   read_files FILE...

#include "textio/PieceBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr std::size_t PieceSize = 256 * 1024;

// Reads one file to its end; false, with the reason on standard error, when that fails.
bool readWhole(const char* path, char* buffer) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "read_files: %s: %s\n", path, std::strerror(errno));
        return false;
    }
    ssize_t got;
    while ((got = ::read(fd, buffer, PieceSize)) > 0) {
    }
    if (got < 0)
        std::fprintf(stderr, "read_files: %s: %s\n", path, std::strerror(errno));
    ::close(fd);
    return got == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::atomic<int> next{1};
    std::atomic<bool> failed{false};
    auto work = [&] {
        tagmill::PieceBuffer buffer;
        char* const piece = buffer.room(PieceSize);
        for (int i; (i = next++) < argc;)
            if (!readWhole(argv[i], piece))
                failed = true;
    };
    std::thread other(work);
    work();
    other.join();
    return failed ? 1 : 0;
}
