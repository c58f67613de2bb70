#include "cli/EndSignalCleanup.h"

#include "output/TemporaryName.h"

#include <csignal>

namespace tagmill::cli {

namespace {

void removeAndEnd(int signal) {
    removeTemporaryNames();
    // The handler was reset to the default on entry, so the signal ends the program, with the
    // status a shell shows for it, once this handler returns.
    std::raise(signal);
}

} // namespace

bool removeTemporariesOnEndSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
            return false;
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    return true;
}

} // namespace tagmill::cli
