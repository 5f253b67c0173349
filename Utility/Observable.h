// Subscriber lists of the event sources. The list never owns its subscribers and never
// holds its lock while a subscriber runs. A subscriber cancelled from another thread
// is not called once the cancel has returned; a cancel from inside a fire never waits.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Utility/DMResult.h"
#include "Utility/Log.h"

namespace DMUtility {
namespace detail {

template <typename T, typename PointerT = T*>
class ObservableBase {
public:
    enum Result {
        RESULT_NULL_POINTER = 0,
        RESULT_NOT_SUBSCRIBED = 1,
        RESULT_ALREADY_SUBSCRIBED = 2,
        RESULT_SUCCESS = 4
    };

    ObservableBase() = default;
    ObservableBase(const ObservableBase&) = delete;
    ObservableBase& operator=(const ObservableBase&) = delete;

    Result subscribe(PointerT p)
    {
        TRACE_METHOD();
        if (!p)
            return RESULT_NULL_POINTER;
        std::lock_guard<std::mutex> guard(m_mutex);
        if (contains(p))
            return RESULT_ALREADY_SUBSCRIBED;
        m_subscribers.push_back(p);
        return RESULT_SUCCESS;
    }

    // From another thread, returns only once no call to p is running any more (a fire
    // that had already picked p finishes that call first). From inside a fire of this
    // list it returns at once: waiting there could wait for itself.
    Result cancel_subscription(PointerT p)
    {
        TRACE_METHOD();
        if (!p)
            return RESULT_NULL_POINTER;
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = std::find(m_subscribers.begin(), m_subscribers.end(), p);
        if (it == m_subscribers.end())
            return RESULT_NOT_SUBSCRIBED;
        m_subscribers.erase(it);
        waitForCalls(lock, [&](const Call& call) { return call.subscriber == p; });
        return RESULT_SUCCESS;
    }

    Result cancel_all_subscriptions()
    {
        TRACE_METHOD();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_subscribers.clear();
        waitForCalls(lock, [](const Call&) { return true; });
        return RESULT_SUCCESS;
    }

    bool has(const PointerT& p) const
    {
        TRACE_METHOD();
        std::lock_guard<std::mutex> guard(m_mutex);
        return contains(p);
    }

    // Calls (subscriber->*op)(arg) on each subscriber of a snapshot taken now, skipping
    // those cancelled meanwhile. Every subscriber receives the same argument object.
    template <typename Op, typename Arg>
    void stable_fire(Op op, Arg&& arg)
    {
        TRACE_METHOD();
        // Lists hold one to a few subscribers: a snapshot that small stays on the stack,
        // so a fire on the report path allocates nothing.
        PointerT inlineSnapshot[kInlineSnapshot];
        std::vector<PointerT> heapSnapshot;
        const PointerT* snapshot = inlineSnapshot;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            count = m_subscribers.size();
            if (count <= kInlineSnapshot) {
                std::copy(m_subscribers.begin(), m_subscribers.end(), inlineSnapshot);
            } else {
                heapSnapshot = m_subscribers;
                snapshot = heapSnapshot.data();
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const PointerT& p = snapshot[i];
            // The membership test and the registration of the call are one step under
            // the lock, so a cancel either sees this call or this fire sees the cancel.
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                if (!p || !contains(p))
                    continue;
                m_calls.push_back(Call{std::this_thread::get_id(), p});
            }
            CallGuard done(*this);
            ((*p).*op)(arg);
        }
    }

private:
    static constexpr size_t kInlineSnapshot = 8;

    struct Call {
        std::thread::id thread;
        PointerT subscriber;
    };

    // Ends the registration of the running call, also when a subscriber throws.
    class CallGuard {
    public:
        explicit CallGuard(ObservableBase& list) : m_list(list) {}
        ~CallGuard() { m_list.endCall(); }
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;

    private:
        ObservableBase& m_list;
    };

    bool contains(const PointerT& p) const
    {
        return std::find(m_subscribers.begin(), m_subscribers.end(), p) != m_subscribers.end();
    }

    // Calls on one thread nest (a subscriber may fire the same list), so the last
    // registration of this thread is the one ending.
    void endCall()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            const std::thread::id self = std::this_thread::get_id();
            for (auto it = m_calls.end(); it != m_calls.begin();) {
                --it;
                if (it->thread == self) {
                    m_calls.erase(it);
                    break;
                }
            }
        }
        m_callsDone.notify_all();
    }

    template <typename Matches>
    void waitForCalls(std::unique_lock<std::mutex>& lock, Matches matches)
    {
        const std::thread::id self = std::this_thread::get_id();
        auto firingHere = [&] {
            return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.thread == self; });
        };
        if (firingHere())
            return;
        m_callsDone.wait(lock, [&] { return std::none_of(m_calls.begin(), m_calls.end(), matches); });
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_callsDone;
    std::vector<PointerT> m_subscribers;   // subscription order, no null, no duplicate
    std::vector<Call> m_calls;             // calls to subscribers running right now
};

} // namespace detail

// The face the event sources use: the list operations with DMResult results.
template <typename T>
class Observable : public detail::ObservableBase<T, T*> {
    using Base = detail::ObservableBase<T, T*>;

public:
    using Result = typename Base::Result;

    DMResult add(T* p)
    {
        if (!p)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        return toDMResult(this->subscribe(p));
    }

    DMResult remove(T* p)
    {
        if (!p)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        return toDMResult(this->cancel_subscription(p));
    }

    DMResult removeAll() { return toDMResult(this->cancel_all_subscriptions()); }

    template <typename Op, typename Arg>
    void fire(Op op, Arg&& arg)
    {
        this->stable_fire(op, std::forward<Arg>(arg));
    }

    static DMResult toDMResult(Result result)
    {
        switch (result) {
        case Base::RESULT_NULL_POINTER: return DM_RESULT_ILLEGAL_ARGUMENT;
        case Base::RESULT_NOT_SUBSCRIBED: return DM_RESULT_NOT_FOUND;
        case Base::RESULT_SUCCESS: return DM_RESULT_SUCCESS;
        default: return DM_RESULT_FAIL;
        }
    }
};

} // namespace DMUtility
