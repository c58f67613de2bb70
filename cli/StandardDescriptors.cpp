/*
 * Fills each closed descriptor from 0 to 2 with /dev/null and records which were, so a filled gap
 * is not taken for real input.
 */
#include "cli/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tagmill::cli {

namespace {

bool closedAtStart[3] = {false, false, false};

} // namespace

bool holdStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // Only EBADF means closed; any other failure leaves the descriptor alone.
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is the one just found closed.
        if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
            return false;
        closedAtStart[fd] = true;
    }
    return true;
}

bool wasClosedAtStart(int fd) {
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closedAtStart[fd];
}

} // namespace tagmill::cli
