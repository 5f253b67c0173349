// What the library knows about the thread it runs on. Every thread the library starts
// but the timers (THREADS.md lists them all) marks itself for its whole life, so that:
//  - an object can tell whether it runs on its own thread (it must not join itself);
//  - a release made on any library thread, typically by application code in a callback,
//    hands the destruction to the reaper instead of joining or waiting for the very
//    thread it runs on;
//  - a device can tell that the report being delivered on this thread is its own.
// The reaper's destructions run inside a Reaping scope: there a release is carried out
// on the spot, since nothing the reaper destroys runs on the reaper's thread.
#pragma once

#include <exception>

#include "Utility/Log.h"

namespace DMUtility {

class LibraryThread {
public:
    // Set at the top of a library thread's routine, for the thread's lifetime.
    class Mark {
    public:
        explicit Mark(const void* owner) : m_previous(state().owner) { state().owner = owner; }
        ~Mark() { state().owner = m_previous; }
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;

    private:
        const void* m_previous;
    };

    // The delivery of an event to `target` in progress on this thread. Nests.
    class Dispatch {
    public:
        explicit Dispatch(const void* target) : m_previous(state().dispatching) { state().dispatching = target; }
        ~Dispatch() { state().dispatching = m_previous; }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        const void* m_previous;
    };

    // A destruction the reaper carries out. Nests.
    class Reaping {
    public:
        Reaping() { ++state().reaping; }
        ~Reaping() { --state().reaping; }
        Reaping(const Reaping&) = delete;
        Reaping& operator=(const Reaping&) = delete;
    };

    // Whether the calling thread is the one `owner` marked.
    static bool isThreadOf(const void* owner) { return owner != nullptr && state().owner == owner; }
    // Whether the calling thread belongs to the library.
    static bool current() { return state().owner != nullptr; }
    // Whether an object released here must be destroyed elsewhere (by the reaper).
    static bool mustDefer() { return current() && state().reaping == 0; }
    // Whether this thread is delivering an event to `target` right now.
    static bool isDispatching(const void* target) { return target != nullptr && state().dispatching == target; }

    // Runs `work` on a library thread where nothing may escape: an exception (an
    // application callback throwing, an allocation failing) is logged and the thread
    // goes on. Answers false when `work` threw.
    template <typename Work>
    static bool guarded(const char* where, Work&& work) noexcept
    {
        try {
            work();
            return true;
        } catch (const std::exception& error) {
            LOG_ERROR("%s: exception caught: %s", where, error.what());
        } catch (...) {
            LOG_ERROR("%s: unknown exception caught", where);
        }
        return false;
    }

private:
    struct State {
        const void* owner = nullptr;
        const void* dispatching = nullptr;
        int reaping = 0;
    };
    static State& state()
    {
        static thread_local State s;
        return s;
    }
};

} // namespace DMUtility
