// The one-shot timer on short delays: every wait below is a bounded poll for what the
// timer thread does, never a sleep that a pass depends on.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Utility/OneShotTimer.h"
#include "Utility/Waiting.h"

namespace {

using DMUtility::OneShotTimer;
using namespace std::chrono_literals;

using testwait::eventually;

struct Expiries {
    std::mutex lock;
    std::vector<uint64_t> armings;
    std::vector<std::thread::id> threads;

    void add(uint64_t arming)
    {
        std::lock_guard<std::mutex> guard(lock);
        armings.push_back(arming);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<uint64_t> seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return armings;
    }
};

TEST(OneShotTimer, FiresOnceOnItsOwnThreadForTheLatestArming)
{
    Expiries expiries;
    OneShotTimer timer("test", [&](uint64_t arming) { expiries.add(arming); });
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.name(), "test");

    const uint64_t first = timer.start(3600 * 1000);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(timer.isRunning());
    const uint64_t second = timer.start(1);   // replaces the hour-long arming
    ASSERT_TRUE(eventually([&] { return !expiries.seen().empty(); }));
    EXPECT_EQ(expiries.seen(), std::vector<uint64_t>{second});
    EXPECT_NE(expiries.threads[0], std::this_thread::get_id());
    EXPECT_FALSE(timer.isRunning());

    // Stopped, an arming never fires; the next one does.
    timer.start(3600 * 1000);
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    const uint64_t third = timer.start(-5);   // a negative delay is no delay
    ASSERT_TRUE(eventually([&] { return expiries.seen().size() == 2; }));
    EXPECT_EQ(expiries.seen().back(), third);
}

TEST(OneShotTimer, DestructionWaitsForARunningCallbackAndCancelsThePending)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
    auto timer = std::make_unique<OneShotTimer>("blocking", [&](uint64_t) {
        entered = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        returned = true;
    });
    timer->start(0);
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        timer.reset();
        destroyed = true;
    });
    release = true;
    destroyer.join();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(returned);

    // A timer with an hour to go is destroyed at once.
    Expiries expiries;
    {
        OneShotTimer pending("pending", [&](uint64_t arming) { expiries.add(arming); });
        pending.start(3600 * 1000);
    }
    EXPECT_TRUE(expiries.seen().empty());
    OneShotTimer never("never", [](uint64_t) {});   // never armed: no thread to end
}

TEST(OneShotTimer, CallbackMayRearmOrDestroyItsTimer)
{
    std::atomic<int> calls{0};
    std::atomic<bool> gone{false};
    std::unique_ptr<OneShotTimer> timer;
    timer = std::make_unique<OneShotTimer>("self", [&](uint64_t) {
        if (++calls < 3)
            timer->start(0);
        else {
            timer.reset();   // from its own thread: must not join itself
            gone = true;
        }
    });
    timer->start(0);
    ASSERT_TRUE(eventually([&] { return gone.load(); }));
    EXPECT_EQ(calls.load(), 3);
}

}  // namespace
