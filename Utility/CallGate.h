// Calls in progress to objects, so that whoever is about to free an object can wait
// until no other thread is inside a call to it. Callers register a call while they
// still hold the lock under which they found the target (their lock, then the gate's),
// so a waiter that removed the target under that lock either sees the call or the
// caller sees the removal. A thread never waits for its own calls: a callback that
// tears down its own caller's target returns at once.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace DMUtility {

class CallGate {
public:
    CallGate() = default;
    CallGate(const CallGate&) = delete;
    CallGate& operator=(const CallGate&) = delete;

    void enter(const void* target)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(Entry{std::this_thread::get_id(), target});
    }

    // Ends the latest call of this thread to `target` (calls of one thread nest).
    void leave(const void* target)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto it = m_calls.end(); it != m_calls.begin();) {
            --it;
            if (it->thread == self && it->target == target) {
                m_calls.erase(it);
                break;
            }
        }
        // Under the lock: once a waiter sees no call it may free this gate's owner.
        m_done.notify_all();
    }

    // Returns once no other thread is in a call to `target`.
    void waitIdle(const void* target)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] {
            return std::none_of(m_calls.begin(), m_calls.end(),
                                [&](const Entry& e) { return e.target == target && e.thread != self; });
        });
    }

    // Ends a call registered with enter, also when the call throws.
    class Call {
    public:
        Call(CallGate& gate, const void* target) : m_gate(gate), m_target(target) {}
        ~Call() { m_gate.leave(m_target); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        CallGate& m_gate;
        const void* m_target;
    };

    // The gate of every subscriber list: a subscriber being torn down waits here for
    // fires of any list that are calling it.
    static CallGate& subscribers()
    {
        // Never destroyed: library threads may still fire while the process ends.
        static CallGate* gate = new CallGate;
        return *gate;
    }

private:
    struct Entry {
        std::thread::id thread;
        const void* target;
    };

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<Entry> m_calls;
};

} // namespace DMUtility
