// Destroys objects whose last reference went on a thread that must not destroy them:
// any of the library's own threads (THREADS.md), where the destructor could stop and
// join, or wait for, that very thread.
// Whether a release must come here is DMUtility::LibraryThread::mustDefer(). Never runs
// a destruction on the calling thread; never drops one.
#pragma once

#include <functional>

namespace KRVDeviceManager {

class DeviceReaper {
public:
    // Runs `destroy` on the reaper's own thread (started on first use). Returns false,
    // with `destroy` not run, when that thread cannot be had: the caller then keeps
    // the object alive rather than destroying it on the wrong thread.
    static bool defer(std::function<void()> destroy);

    // Waits until every destruction queued before the call has run (tests and shutdown).
    static void drain();
};

}  // namespace KRVDeviceManager
