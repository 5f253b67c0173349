// The mute throttle on a test clock with a timer the test expires by hand, and once
// with the real timer thread on a lowered interval.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/MuteThrottle.h"

namespace {

using KRVDeviceManager::MuteThrottle;
using namespace std::chrono_literals;

// A timer whose expiry the test starts and finishes.
class ManualTimer final : public DMUtility::IOneShotTimer {
public:
    explicit ManualTimer(Callback callback) : m_callback(std::move(callback)) {}
    uint64_t start(int64_t delayMs) override
    {
        delay = delayMs;
        armed = true;
        return ++arming;
    }
    void stop() override { armed = false; }
    bool isRunning() const override { return armed; }

    // The expiry as the timer thread runs it: no longer running, then the callback.
    uint64_t beginExpiry()
    {
        armed = false;
        return arming;
    }
    void finishExpiry(uint64_t which) { m_callback(which); }
    void expire() { finishExpiry(beginExpiry()); }

    int64_t delay = -1;
    bool armed = false;
    uint64_t arming = 0;

private:
    Callback m_callback;
};

// The device's mute as the throttle sees it.
struct MuteDevice {
    bool muted = false;
    DMResult readResult = DM_RESULT_SUCCESS;
    DMResult writeResult = DM_RESULT_SUCCESS;
    std::vector<bool> writes;
};

struct Throttled {
    Throttled()
    {
        MuteThrottle::Options options;
        options.now = [this] { return now; };
        options.makeTimer = [this](const std::string&, DMUtility::IOneShotTimer::Callback expired) {
            auto made = std::make_unique<ManualTimer>(std::move(expired));
            timer = made.get();
            return made;
        };
        throttle = std::make_unique<MuteThrottle>(
            "test",
            [this](bool& m) {
                if (device.readResult == DM_RESULT_SUCCESS)
                    m = device.muted;
                return device.readResult;
            },
            [this](bool m) {
                device.writes.push_back(m);
                if (device.writeResult == DM_RESULT_SUCCESS)
                    device.muted = m;
                return device.writeResult;
            },
            options);
    }

    DMResult at(int64_t ms, bool mute)
    {
        now = ms;
        return throttle->request(mute);
    }

    int64_t now = 50000;
    MuteDevice device;
    ManualTimer* timer = nullptr;
    std::unique_ptr<MuteThrottle> throttle;
};

TEST(MuteThrottle, FirstChangeAtOnceSecondDeferredToTheEndOfTheInterval)
{
    Throttled t;
    EXPECT_EQ(t.at(50000, false), DM_RESULT_SUCCESS);   // nothing to change
    EXPECT_TRUE(t.device.writes.empty());
    EXPECT_EQ(t.at(50000, true), DM_RESULT_SUCCESS);    // the first change is never deferred
    EXPECT_EQ(t.device.writes, std::vector<bool>{true});

    EXPECT_EQ(t.at(50200, false), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.device.writes.size(), 1u);
    EXPECT_TRUE(t.throttle->pending());
    EXPECT_EQ(t.timer->delay, 800);
    t.timer->expire();
    EXPECT_EQ(t.device.writes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(t.throttle->pending());
}

TEST(MuteThrottle, LatestRequestInsideTheIntervalWins)
{
    Throttled t;
    EXPECT_EQ(t.at(50000, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.at(50200, false), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.at(50400, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.at(50500, true), DM_RESULT_SUCCESS);   // the same as the pending value
    t.now = 51000;
    t.timer->expire();
    EXPECT_EQ(t.device.writes, (std::vector<bool>{true, true}));
}

TEST(MuteThrottle, ResultsOfTheDeviceAreReturnedAndOnlySuccessOpensAnInterval)
{
    Throttled t;
    t.device.readResult = DM_RESULT_NOT_SUPPORTED;
    EXPECT_EQ(t.at(50000, true), DM_RESULT_NOT_SUPPORTED);
    t.device.readResult = DM_RESULT_SUCCESS;

    t.device.writeResult = DM_RESULT_FAIL;
    EXPECT_EQ(t.at(50000, true), DM_RESULT_FAIL);
    // The refused change did not start an interval: the next one goes at once.
    t.device.writeResult = DM_RESULT_SUCCESS;
    EXPECT_EQ(t.at(50010, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.device.writes, (std::vector<bool>{true, true}));
    EXPECT_FALSE(t.throttle->pending());

    // A deferred change the device refuses leaves the interval where it was either.
    EXPECT_EQ(t.at(50100, false), DM_RESULT_SUCCESS);
    t.device.writeResult = DM_RESULT_FAIL;
    t.now = 51010;
    t.timer->expire();
    t.device.writeResult = DM_RESULT_SUCCESS;
    EXPECT_EQ(t.at(51020, false), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.device.writes, (std::vector<bool>{true, true, false, false}));
}

TEST(MuteThrottle, RequestAfterTheIntervalBeatsTheTimerAndAStaleExpiryDoesNothing)
{
    Throttled t;
    EXPECT_EQ(t.at(50000, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.at(50200, false), DM_RESULT_SUCCESS);
    const uint64_t late = t.timer->beginExpiry();   // the timer thread is on its way
    EXPECT_EQ(t.at(51300, true), DM_RESULT_SUCCESS);
    t.timer->finishExpiry(late);
    EXPECT_EQ(t.device.writes, (std::vector<bool>{true, true}));
    EXPECT_TRUE(t.device.muted);
}

TEST(MuteThrottle, RequestMeetingAnExpiryUnderWayIsNotLost)
{
    Throttled t;
    EXPECT_EQ(t.at(50000, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(t.at(50200, false), DM_RESULT_SUCCESS);
    // The timer no longer runs but its callback has not taken the lock yet.
    const uint64_t expiring = t.timer->beginExpiry();
    EXPECT_EQ(t.at(50999, true), DM_RESULT_SUCCESS);
    t.timer->finishExpiry(expiring);
    EXPECT_EQ(t.device.writes, (std::vector<bool>{true, true}));

    // After an expiry, the next deferral is armed afresh.
    Throttled u;
    EXPECT_EQ(u.at(50000, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(u.at(50100, false), DM_RESULT_SUCCESS);
    u.timer->expire();
    EXPECT_EQ(u.at(50950, true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(u.timer->isRunning());
    u.timer->expire();
    EXPECT_EQ(u.device.writes, (std::vector<bool>{true, false, true}));
}

// The real timer thread, on intervals a test can wait out by polling.
TEST(MuteThrottle, RealTimerAppliesTheDeferredChangeAndDestructionCancelsIt)
{
    std::mutex lock;
    std::vector<bool> writes;
    bool muted = false;
    auto read = [&](bool& m) {
        std::lock_guard<std::mutex> guard(lock);
        m = muted;
        return DM_RESULT_SUCCESS;
    };
    auto write = [&](bool m) {
        std::lock_guard<std::mutex> guard(lock);
        writes.push_back(m);
        muted = m;
        return DM_RESULT_SUCCESS;
    };
    auto written = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return writes;
    };
    {
        MuteThrottle::Options quick;
        quick.intervalMs = 20;
        MuteThrottle throttle("quick", read, write, quick);
        EXPECT_EQ(throttle.request(true), DM_RESULT_SUCCESS);
        EXPECT_EQ(throttle.request(false), DM_RESULT_SUCCESS);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (written().size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(written(), (std::vector<bool>{true, false}));
    }
    {
        MuteThrottle::Options slow;
        slow.intervalMs = 3600 * 1000;
        MuteThrottle throttle("slow", read, write, slow);
        EXPECT_EQ(throttle.request(true), DM_RESULT_SUCCESS);
        EXPECT_EQ(throttle.request(false), DM_RESULT_SUCCESS);
        EXPECT_TRUE(throttle.pending());
    }   // destroyed with an hour left on its timer: returns at once, writes nothing more
    EXPECT_EQ(written(), (std::vector<bool>{true, false, true}));
}

}  // namespace
