// Subscriber lists: results, call order, changes made from inside a fire, cancels that
// never wait, and the teardown wait for a call in progress.
#include "Utility/Observable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct EventArgs {
    std::string calls;
};

class ICallback {
public:
    virtual void onEvent(EventArgs& args) = 0;

protected:
    ~ICallback() = default;
};

using List = DMUtility::Observable<ICallback>;

// Appends its name to the event and runs an optional action inside the callback.
class Recorder : public ICallback {
public:
    explicit Recorder(char name, std::function<void()> action = {}) : m_name(name), m_action(std::move(action)) {}
    void onEvent(EventArgs& args) override
    {
        args.calls += m_name;
        if (m_action)
            m_action();
    }
    char m_name;
    std::function<void()> m_action;
};

std::string fire(List& list)
{
    EventArgs args;
    list.fire(&ICallback::onEvent, args);
    return args.calls;
}

TEST(Observable, ResultsOfTheListOperations)
{
    List list;
    Recorder a('A');
    EXPECT_EQ(list.removeAll(), DM_RESULT_SUCCESS);
    EXPECT_EQ(fire(list), "");
    EXPECT_EQ(list.add(nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(list.remove(nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(list.remove(&a), DM_RESULT_NOT_FOUND);
    EXPECT_EQ(list.add(&a), DM_RESULT_SUCCESS);
    EXPECT_EQ(list.add(&a), DM_RESULT_FAIL);
    EXPECT_EQ(fire(list), "A");
    EXPECT_TRUE(list.has(&a));
    EXPECT_EQ(list.remove(&a), DM_RESULT_SUCCESS);
    EXPECT_EQ(list.remove(&a), DM_RESULT_NOT_FOUND);
    EXPECT_FALSE(list.has(&a));
    EXPECT_EQ(fire(list), "");

    EXPECT_EQ(List::toDMResult(List::RESULT_NULL_POINTER), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(List::toDMResult(List::RESULT_ALREADY_SUBSCRIBED), DM_RESULT_FAIL);
    EXPECT_EQ(List::toDMResult(List::RESULT_NOT_SUBSCRIBED), DM_RESULT_NOT_FOUND);
}

TEST(Observable, CallsInSubscriptionOrder)
{
    List list;
    Recorder a('A'), b('B'), c('C');
    list.add(&a);
    list.add(&b);
    list.add(&c);
    EXPECT_EQ(fire(list), "ABC");
    list.remove(&b);
    EXPECT_EQ(fire(list), "AC");
    list.add(&b);
    EXPECT_EQ(fire(list), "ACB");
    EXPECT_EQ(list.removeAll(), DM_RESULT_SUCCESS);
    EXPECT_EQ(fire(list), "");
}

TEST(Observable, LongListsKeepOrderAndSkipCancelled)
{
    // More subscribers than a fire keeps on the stack, and fewer, take the same rules.
    for (size_t size : {8u, 9u, 20u}) {
        List list;
        std::vector<std::unique_ptr<Recorder>> recorders;
        std::string expected;
        for (size_t i = 0; i < size; ++i) {
            const char name = static_cast<char>('a' + i);
            // The first subscriber cancels the last one: it must not be called.
            recorders.push_back(std::make_unique<Recorder>(name));
            if (i + 1 < size)
                expected += name;
        }
        recorders.front()->m_action = [&] { list.remove(recorders.back().get()); };
        for (auto& r : recorders)
            list.add(r.get());
        EXPECT_EQ(fire(list), expected) << size << " subscribers";
    }
}

TEST(Observable, ChangesFromInsideAFire)
{
    List list;
    Recorder b('B'), d('D');
    Recorder a('A');
    list.add(&a);
    list.add(&b);

    a.m_action = [&] { list.remove(&b); };
    EXPECT_EQ(fire(list), "A") << "a later subscriber removed before its turn is skipped";

    list.add(&b);
    a.m_action = [&] { list.add(&d); };
    EXPECT_EQ(fire(list), "AB") << "a subscriber added during a fire waits for the next";
    a.m_action = {};
    EXPECT_EQ(fire(list), "ABD");

    a.m_action = [&] { list.remove(&a); };
    EXPECT_EQ(fire(list), "ABD");
    EXPECT_EQ(fire(list), "BD") << "a subscriber that removed itself is not called again";

    b.m_action = [&] {
        list.remove(&d);
        list.add(&d);
    };
    EXPECT_EQ(fire(list), "BD") << "removed and added again before its turn: called once";

    b.m_action = [&] { list.removeAll(); };
    EXPECT_EQ(fire(list), "B");
}

// An exception from a subscriber ends the fire and reaches its caller; the call it ended
// is no longer counted as running, so a later cancel does not wait for it.
TEST(Observable, AThrowingSubscriberEndsTheFire)
{
    List list;
    Recorder a('A', [] { throw 7; }), b('B');
    list.add(&a);
    list.add(&b);
    EventArgs args;
    EXPECT_THROW(list.fire(&ICallback::onEvent, args), int);
    EXPECT_EQ(args.calls, "A");
    auto removed = std::async(std::launch::async, [&] {
        const DMResult result = list.remove(&a);
        DMUtility::waitForCallsTo(&a);
        return result;
    });
    if (removed.wait_for(5s) != std::future_status::ready) {
        ADD_FAILURE() << "the teardown still waits for the call the exception ended";
        std::_Exit(1);   // the waiting thread cannot be joined
    }
    EXPECT_EQ(removed.get(), DM_RESULT_SUCCESS);
}

// A hang in a test would stall the whole suite: a future that is not ready in time
// fails the test and ends the process, as the blocked thread cannot be joined.
template <typename T>
void mustFinish(std::future<T>& future, const char* what)
{
    if (future.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << what;
        std::_Exit(1);
    }
}

// An application cancels while holding a lock that its callback, running on another
// thread, is waiting for: the cancel returns at once instead of waiting for that call.
TEST(Observable, CancelUnderTheApplicationsOwnLockDoesNotWait)
{
    List list;
    std::mutex applicationLock;
    std::atomic<bool> entered{false};
    Recorder subscriber('S', [&] {
        entered = true;
        std::lock_guard<std::mutex> lock(applicationLock);
    });
    list.add(&subscriber);

    std::unique_lock<std::mutex> held(applicationLock);
    auto firing = std::async(std::launch::async, [&] { return fire(list); });
    while (!entered)
        std::this_thread::yield();
    auto cancelled = std::async(std::launch::async, [&] { return list.remove(&subscriber); });
    mustFinish(cancelled, "cancel waited for a callback blocked on the canceller's lock");
    EXPECT_EQ(cancelled.get(), DM_RESULT_SUCCESS);
    held.unlock();
    mustFinish(firing, "the fire did not end");
    EXPECT_EQ(firing.get(), "S");
    EXPECT_EQ(fire(list), "");
}

// Two lists fired on two threads; the subscriber called by each cancels the one the
// other thread is calling, from the other list. Neither cancel may wait for the other.
TEST(Observable, CrossedCancelsOnTwoListsDoNotWaitForEachOther)
{
    List first, second;
    std::atomic<int> arrived{0};
    auto meet = [&] {
        ++arrived;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (arrived < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    };
    Recorder x('X'), y('Y');
    x.m_action = [&] {
        meet();
        second.remove(&y);
    };
    y.m_action = [&] {
        meet();
        first.remove(&x);
    };
    first.add(&x);
    second.add(&y);
    auto one = std::async(std::launch::async, [&] { return fire(first); });
    auto two = std::async(std::launch::async, [&] { return fire(second); });
    mustFinish(one, "crossed cancels deadlocked");
    mustFinish(two, "crossed cancels deadlocked");
    EXPECT_EQ(one.get(), "X");
    EXPECT_EQ(two.get(), "Y");
    EXPECT_FALSE(first.has(&x));
    EXPECT_FALSE(second.has(&y));
}

// The library's own teardown of a subscriber: after the cancel, waitForCallsTo returns
// only once the call in progress on another thread has returned; from inside that very
// call it returns at once.
TEST(Observable, TeardownWaitsForTheRunningCallButNotForItself)
{
    List list;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<bool> entered{false};
    std::atomic<bool> selfWaitReturned{false};
    Recorder subscriber('S', [&] {
        DMUtility::waitForCallsTo(&subscriber);   // its own call: no wait
        selfWaitReturned = true;
        entered = true;
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return released; });
    });
    list.add(&subscriber);

    auto firing = std::async(std::launch::async, [&] { return fire(list); });
    while (!entered)
        std::this_thread::yield();
    EXPECT_TRUE(selfWaitReturned);
    std::atomic<bool> torndown{false};
    auto teardown = std::async(std::launch::async, [&] {
        list.remove(&subscriber);
        DMUtility::waitForCallsTo(&subscriber);
        torndown = true;
    });
    // The teardown must still be waiting while the call runs: give it a bounded chance
    // to return too early.
    EXPECT_EQ(teardown.wait_for(50ms), std::future_status::timeout);
    EXPECT_FALSE(torndown);
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    mustFinish(teardown, "the teardown did not end after the call returned");
    mustFinish(firing, "the fire did not end");
    EXPECT_TRUE(torndown);
}

// Two fires on two threads, each inside a callback that cancels the subscriber the
// other thread is calling: neither cancel may wait, or both would wait forever.
TEST(Observable, CancelsFromInsideFiresOnTwoThreadsDoNotWaitForEachOther)
{
    List list;
    std::atomic<int> arrived{0};
    auto meet = [&] {
        ++arrived;
        auto end = std::chrono::steady_clock::now() + 5s;
        while (arrived < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    };
    thread_local int role = 0;   // 1: fires into X, 2: fires into Y
    Recorder x('X'), y('Y');
    x.m_action = [&] {
        if (role == 1) {
            meet();
            list.remove(&y);
        }
    };
    y.m_action = [&] {
        if (role == 2) {
            meet();
            list.remove(&x);
        }
    };
    list.add(&x);
    list.add(&y);

    auto first = std::async(std::launch::async, [&] {
        role = 1;
        fire(list);
    });
    auto second = std::async(std::launch::async, [&] {
        role = 2;
        fire(list);
    });
    ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(list.has(&x));
    EXPECT_FALSE(list.has(&y));
}

} // namespace
