// open() as the test programs see it: the umockdev preload's, followed by one clean-up.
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

// Only one clean-up at a time: the preload's table has no lock of its own, and two
// threads dropping the same entry would close its socket twice.
std::mutex g_cleanUp;

int afterOpen(const char* path, int result)
{
    if (result >= 0 || path == nullptr || std::strncmp(path, "/dev/", 5) != 0 || !underPreload())
        return result;
    const int error = errno;
    {
        std::lock_guard<std::mutex> guard(g_cleanUp);
        close(-1);
    }
    errno = error;
    return result;
}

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

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = emu::modeOf(flags, arguments);
    va_end(arguments);
    return emu::afterOpen(path, emu::next("open", emu::g_open)(path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = emu::modeOf(flags, arguments);
    va_end(arguments);
    return emu::afterOpen(path, emu::next("open64", emu::g_open64)(path, flags, mode));
}
