// Destroys objects whose last reference went on a thread that must not destroy them:
// a report-reader thread inside its dispatch, or one of the manager's own threads inside
// an application callback (the destructor would stop and join that very thread). Never
// runs a destruction on the calling thread; never drops one.
#pragma once

#include <functional>

namespace KRVDeviceManager {

class DeviceReaper {
public:
    // Marks the current thread, for the guard's lifetime, as one on which devices are
    // not destroyed. Nests.
    class ThreadGuard {
    public:
        ThreadGuard();
        ~ThreadGuard();
        ThreadGuard(const ThreadGuard&) = delete;
        ThreadGuard& operator=(const ThreadGuard&) = delete;
    };

    // Whether the current thread is inside a ThreadGuard.
    static bool mustDefer();

    // Runs `destroy` on the reaper's own thread (started on first use). Returns false,
    // with `destroy` not run, when that thread cannot be had: the caller then keeps
    // the object alive rather than destroying it on the wrong thread.
    static bool defer(std::function<void()> destroy);

    // Waits until every destruction queued before the call has run (tests and shutdown).
    static void drain();
};

}  // namespace KRVDeviceManager
