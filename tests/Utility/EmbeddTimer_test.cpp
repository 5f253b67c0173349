// The timer wheel: its limits, where timers land and when they fire, and the inert
// start/stop of the process-wide service.
#include "Utility/EmbeddTimer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace Korvane::Embedded;

namespace {

using ServicePtr = std::unique_ptr<EmbTimerService>;

bool allBucketsEmpty(const EmbTimerService& s)
{
    for (uint32_t i = 0; i < s.bucketCount; ++i) {
        if (s.buckets[i].next != &s.buckets[i] || s.buckets[i].prev != &s.buckets[i] || s.buckets[i].owner)
            return false;
    }
    return true;
}

void count(void* context)
{
    ++*static_cast<int*>(context);
}

// Ticks until the counter moves; answers the tick it moved at (0: not within limit).
int ticksUntilFired(EmbTimerService& service, const int& fired, int limit)
{
    const int before = fired;
    for (int t = 1; t <= limit; ++t) {
        service.tick();
        if (fired != before)
            return t;
    }
    return 0;
}

TEST(EmbeddTimer, ServiceLimits)
{
    struct Case {
        unsigned buckets;
        unsigned resolution;
        const char* name;
        bool made;
    };
    const Case cases[] = {
        {31, 250, "t", false}, {1025, 250, "t", false}, {32, 0, "t", false},   {32, 2001, "t", false},
        {32, 250, nullptr, false}, {32, 250, "t", true}, {1024, 2000, "t", true}, {32, 1, "t", true},
    };
    for (const Case& c : cases) {
        ServicePtr service(createEmbTimerService(c.buckets, c.resolution, c.name));
        EXPECT_EQ(service != nullptr, c.made) << c.buckets << "/" << c.resolution;
        if (service) {
            EXPECT_TRUE(allBucketsEmpty(*service));
            EXPECT_EQ(service->interval.it_value.tv_sec * 1000000 + service->interval.it_value.tv_usec,
                      long(c.resolution) * 1000);
        }
    }
    ServicePtr named(createEmbTimerService(32, 250, "a_name_far_longer_than_thirty_one_characters"));
    ASSERT_TRUE(named);
    EXPECT_STREQ(named->name, "a_name_far_longer_than_thirty_o");
}

TEST(EmbeddTimer, TimersFireWhenTheWheelReachesThem)
{
    struct Case {
        uint32_t interval;
        int firesAt;
    };
    const Case cases[] = {
        {100, 1},     // shorter than a tick: the next tick
        {250, 1},
        {7750, 31},   // 31 ticks, no whole turn
        {8000, 64},   // 32 ticks: lands in the current bucket with one round to wait
        {8250, 33},
    };
    for (const Case& c : cases) {
        ServicePtr service(createEmbTimerService(32, 250, "wheel"));
        ASSERT_TRUE(service);
        int fired = 0;
        Timer timer("t", c.interval, 0, &count, &fired);
        service->schedule(timer);
        EXPECT_TRUE(timer.isRunning());
        EXPECT_EQ(ticksUntilFired(*service, fired, 200), c.firesAt) << c.interval;
        EXPECT_FALSE(timer.isRunning());
        EXPECT_EQ(ticksUntilFired(*service, fired, 200), 0) << "a one-shot timer fires once";
    }
}

TEST(EmbeddTimer, SchedulingAHungTimerAgainMovesIt)
{
    ServicePtr service(createEmbTimerService(32, 250, "wheel"));
    ASSERT_TRUE(service);
    int fired = 0;
    Timer timer("t", 500, 0, &count, &fired);
    service->schedule(timer);
    service->tick();
    service->schedule(timer);   // two ticks from here, not from the first scheduling
    EXPECT_EQ(ticksUntilFired(*service, fired, 200), 2);
    EXPECT_EQ(ticksUntilFired(*service, fired, 200), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(allBucketsEmpty(*service));
}

TEST(EmbeddTimer, PeriodicTimerKeepsItsPeriod)
{
    ServicePtr service(createEmbTimerService(32, 250, "wheel"));
    ASSERT_TRUE(service);
    for (uint32_t interval : {500u, 8000u}) {
        int fired = 0;
        Timer timer("p", interval, 1, &count, &fired);
        service->schedule(timer);
        const int period = interval == 8000 ? 64 : 2;
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(ticksUntilFired(*service, fired, 200), period) << interval << " round " << round;
        EXPECT_TRUE(timer.isRunning());
    }   // each timer leaves the wheel when it is destroyed
    EXPECT_TRUE(allBucketsEmpty(*service));
}

TEST(EmbeddTimer, ProcessWideServiceIsInert)
{
    ASSERT_NE(Timer::m_eTS, nullptr);
    Timer timer("Timer_Test_DelayedMuteTimer");
    EXPECT_EQ(timer.stop(), 0);
    EXPECT_EQ(timer.start(1000), 0);
    EXPECT_FALSE(timer.isRunning());

    // An alarm only counts: nothing walks the wheel inside the handler.
    const uint32_t before = timerSignalCount();
    const uint32_t ticks = Timer::m_eTS->tickCount;
    std::raise(SIGALRM);
    EXPECT_EQ(timerSignalCount(), before + 1);
    EXPECT_EQ(Timer::m_eTS->tickCount, ticks);
}

// Without the process-wide wheel restart has nothing to hang the timer into: it
// answers 0, as it always does, and the timer stays out of any wheel.
TEST(EmbeddTimer, RestartWithoutAServiceAnswersZero)
{
    EmbTimerService* const service = Timer::m_eTS;
    Timer::m_eTS = nullptr;
    Timer timer("Timer_Test_Restart", 500, 0, nullptr, nullptr);
    const int result = timer.restart();
    const bool running = timer.isRunning();
    Timer::m_eTS = service;
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(running);

    EXPECT_EQ(timer.restart(), 0);   // with the wheel it hangs in
    EXPECT_TRUE(timer.isRunning());
}   // and leaves it when destroyed

} // namespace
