// open() and close() as the test programs see them: the umockdev preload's, taken in
// turn, and an open followed by one clean-up.
// The preload keeps a table of at most 50 descriptors on emulated /dev nodes and aborts
// the process when it is full; an open() of a /dev path that fails still takes an entry
// (with descriptor -1) whenever it reaches a handler's socket (a node's, unplugged a
// moment ago, or the testbed's default one), and nothing frees it. Under hot-plug churn
// the library opens nodes that have just gone many times a second, so each failed open
// here drops one such entry at once: the preload's close() drops one entry of the
// descriptor it is given before the real close, and an entry of -1 is never a real one.
//
// The definitions in the test program come before the preload's for the program's own
// calls (the library is linked into it) and for the shared libraries it uses; they
// reach the preload through RTLD_NEXT. Outside the preload they only pass the call on.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace emu {

namespace {

using OpenFn = int (*)(const char*, int, ...);

OpenFn next(const char* name, std::atomic<OpenFn>& cached)
{
    OpenFn fn = cached.load(std::memory_order_acquire);
    if (!fn) {
        fn = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, name));
        cached.store(fn, std::memory_order_release);
    }
    return fn;
}

bool underPreload()
{
    // UMOCKDEV_DIR is set before main, before any thread; read once.
    static const bool preloaded = std::getenv("UMOCKDEV_DIR") != nullptr;
    return preloaded;
}

// The preload's table has no lock of its own: every close looks its descriptor up and
// then drops its entry, so two closes at once can drop one entry twice (the preload
// then aborts: "did not find fd"). Closes, the clean-up's among them, take this lock
// in turn. Opens do not: the preload's open may wait for its handler thread to accept
// the node's socket, and that thread closes descriptors too.
std::mutex g_closes;

bool isDevNode(const char* path)
{
    return path != nullptr && std::strncmp(path, "/dev/", 5) == 0 && underPreload();
}

int afterOpen(const char* path, int result)
{
    if (result >= 0 || !isDevNode(path))
        return result;
    const int error = errno;
    close(-1);
    errno = error;
    return result;
}

using CloseFn = int (*)(int);

mode_t modeOf(int flags, va_list arguments)
{
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        return static_cast<mode_t>(va_arg(arguments, int));
    return 0;
}

std::atomic<OpenFn> g_open{nullptr};
std::atomic<OpenFn> g_open64{nullptr};

} // namespace

// Referenced by the testbed, so that every program with emulated devices links these.
bool failedOpensCleanedUp()
{
    return true;
}

} // namespace emu

namespace emu {
namespace {

int openNode(const char* name, std::atomic<OpenFn>& cached, const char* path, int flags, mode_t mode)
{
    return afterOpen(path, next(name, cached)(path, flags, mode));
}

} // namespace
} // namespace emu

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = emu::modeOf(flags, arguments);
    va_end(arguments);
    return emu::openNode("open", emu::g_open, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = emu::modeOf(flags, arguments);
    va_end(arguments);
    return emu::openNode("open64", emu::g_open64, path, flags, mode);
}

extern "C" int close(int fd)
{
    static std::atomic<emu::CloseFn> cached{nullptr};
    emu::CloseFn real = cached.load(std::memory_order_acquire);
    if (!real) {
        real = reinterpret_cast<emu::CloseFn>(dlsym(RTLD_NEXT, "close"));
        cached.store(real, std::memory_order_release);
    }
    if (!emu::underPreload())
        return real(fd);
    std::lock_guard<std::mutex> guard(emu::g_closes);
    return real(fd);
}
