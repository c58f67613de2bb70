// Preloaded into tagmill-cli by the tests of a file system without unnamed files (vfat, an
// older network file system): a file opened with O_TMPFILE is refused as such a file system
// refuses it, and every other open goes on to the C library.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool takesMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

template <typename Open>
Open next(const char* name) {
    return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
}

} // namespace

#define TAGMILL_REFUSE_UNNAMED(name, ...)                                                        \
    mode_t mode = 0;                                                                             \
    if (takesMode(flags)) {                                                                      \
        va_list arguments;                                                                       \
        va_start(arguments, flags);                                                              \
        mode = mode_t(va_arg(arguments, int));                                                   \
        va_end(arguments);                                                                       \
    }                                                                                            \
    if ((flags & O_TMPFILE) == O_TMPFILE) {                                                      \
        errno = EOPNOTSUPP;                                                                      \
        return -1;                                                                               \
    }                                                                                            \
    using Open = decltype(&name);                                                                \
    static const Open real = next<Open>(#name);                                                  \
    return real(__VA_ARGS__, flags, mode);

extern "C" {
int open(const char* path, int flags, ...) { TAGMILL_REFUSE_UNNAMED(open, path) }
int open64(const char* path, int flags, ...) { TAGMILL_REFUSE_UNNAMED(open64, path) }
int openat(int folder, const char* path, int flags, ...) {
    TAGMILL_REFUSE_UNNAMED(openat, folder, path)
}
int openat64(int folder, const char* path, int flags, ...) {
    TAGMILL_REFUSE_UNNAMED(openat64, folder, path)
}
}
