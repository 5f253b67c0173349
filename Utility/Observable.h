// Subscriber lists of the event sources. The list never owns its subscribers and never
// holds its lock while a subscriber runs. Cancelling never waits for a call in progress:
// an application may cancel while holding a lock its own callback wants. The library's
// own teardown of a subscriber waits for such calls through waitForCallsTo.
#pragma once

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "Utility/CallGate.h"
#include "Utility/DMResult.h"
#include "Utility/Log.h"

namespace DMUtility {
namespace detail {

// A subscriber is known by its complete object: one listener subscribed to several lists
// through several of its interfaces is one subscriber to wait for.
template <typename T>
const void* completeObject(T* p)
{
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const void*>(p);
    else
        return static_cast<const void*>(p);
}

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
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (contains(p))
            return RESULT_ALREADY_SUBSCRIBED;
        m_subscribers.push_back(p);
        return RESULT_SUCCESS;
    }

    // Returns at once, also while a fire is calling p: p may still receive the one call
    // whose membership test had already passed (see waitForCallsTo).
    Result cancel_subscription(PointerT p)
    {
        TRACE_METHOD();
        if (!p)
            return RESULT_NULL_POINTER;
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        auto it = std::find(m_subscribers.begin(), m_subscribers.end(), p);
        if (it == m_subscribers.end())
            return RESULT_NOT_SUBSCRIBED;
        m_subscribers.erase(it);
        return RESULT_SUCCESS;
    }

    Result cancel_all_subscriptions()
    {
        TRACE_METHOD();
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_subscribers.clear();
        return RESULT_SUCCESS;
    }

    bool has(const PointerT& p) const
    {
        TRACE_METHOD();
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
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
            std::lock_guard<std::recursive_mutex> guard(m_mutex);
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
            const void* key = nullptr;
            // The membership test and the registration of the call are one step under
            // the lock, so a teardown that cancelled p and then waits for calls to p
            // either sees this call or this fire sees the cancel.
            {
                std::lock_guard<std::recursive_mutex> guard(m_mutex);
                if (!has(p) || !p)
                    continue;
                key = completeObject(&*p);
                CallGate::subscribers().enter(key);
            }
            CallGate::Call done(CallGate::subscribers(), key);
            ((*p).*op)(arg);
        }
    }

private:
    static constexpr size_t kInlineSnapshot = 8;

    bool contains(const PointerT& p) const
    {
        return std::find(m_subscribers.begin(), m_subscribers.end(), p) != m_subscribers.end();
    }

    mutable std::recursive_mutex m_mutex;
    std::vector<PointerT> m_subscribers;   // subscription order, no null, no duplicate
};

} // namespace detail

// The library's own teardown of a subscriber: after cancelling it from every list, returns
// once no fire on another thread is calling it (through any of its interfaces) any more.
// From inside a call to the subscriber it does not wait for that call.
template <typename T>
void waitForCallsTo(T* subscriber)
{
    CallGate::subscribers().waitIdle(detail::completeObject(subscriber));
}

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
