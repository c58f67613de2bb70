// Preloaded into the test programs run under qemu-user. Qt starts programs (QProcess) with
// clone(CLONE_PIDFD) whenever waitid takes P_PIDFD, which the kernel does but Debian 12's qemu
// (7.2) refuses in clone; every start then fails. Refusing P_PIDFD, as a kernel before 5.4 does,
// makes Qt start programs the classic way, which qemu runs.

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

constexpr int PidfdType = 3; // P_PIDFD

using Syscall = long (*)(long, ...);

// Programs the tests start are not to load this library: a host program would complain of its
// architecture on standard error.
[[gnu::constructor]] void forgetPreload() {
    unsetenv("LD_PRELOAD");
}

} // namespace

extern "C" long syscall(long number, ...) {
    // The most arguments a system call takes; the unused ones are passed on and ignored.
    long arguments[6];
    va_list list;
    va_start(list, number);
    for (long& argument : arguments)
        argument = va_arg(list, long);
    va_end(list);
    // The type is an int: the upper half of its register is not defined.
    if (number == SYS_waitid && static_cast<int>(arguments[0]) == PidfdType) {
        errno = EINVAL;
        return -1;
    }
    static const auto next = reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"));
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}
