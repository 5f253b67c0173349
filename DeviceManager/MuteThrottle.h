// The listeners' mute throttle: at most one mute change reaches the device per
// interval; a differing request inside the interval waits for its end, and a later
// one replaces it. Shared by the listeners of both families, each bringing its own
// way of reading and writing the device's mute.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Utility/DMResult.h"
#include "Utility/OneShotTimer.h"

namespace KRVDeviceManager {

// What a test may change of a mute throttle; the defaults are the library's.
struct MuteThrottleOptions {
    // Milliseconds on a monotonic clock.
    using Clock = std::function<int64_t()>;
    using TimerFactory = std::function<std::unique_ptr<DMUtility::IOneShotTimer>(
        const std::string& name, DMUtility::IOneShotTimer::Callback expired)>;

    int64_t intervalMs = 1000;
    Clock now;                  // empty: steady_clock
    TimerFactory makeTimer;     // empty: a DMUtility::OneShotTimer
};

class MuteThrottle {
public:
    using ReadMute = std::function<DMResult(bool& muted)>;
    using WriteMute = std::function<DMResult(bool mute)>;
    using Options = MuteThrottleOptions;
    using Clock = Options::Clock;

    // read and write are called with the throttle's lock held, from the caller's
    // thread and from the timer's; they must not call back into the throttle.
    MuteThrottle(const std::string& timerName, ReadMute read, WriteMute write, Options options = Options());
    // Cancels a deferred change and waits for an expiry in progress: once it returns,
    // read and write are never called again.
    ~MuteThrottle();
    MuteThrottle(const MuteThrottle&) = delete;
    MuteThrottle& operator=(const MuteThrottle&) = delete;

    // A request to mute or unmute. The device's own answer when the change is made at
    // once; 0 when there was nothing to change or the change was deferred.
    DMResult request(bool mute);

    // Whether a deferred change waits for the end of the interval.
    bool pending() const;

    // The monotonic milliseconds the throttle measures with by default.
    static int64_t monotonicMs();

private:
    void expired(uint64_t arming);
    DMResult applyNow(bool mute);

    ReadMute m_read;
    WriteMute m_write;
    Clock m_now;
    const int64_t m_interval;
    mutable std::mutex m_mutex;
    int64_t m_lastChange;     // time of the last change the device accepted
    bool m_pendingMute = false;
    bool m_pending = false;   // a change waits for the timer
    uint64_t m_arming = 0;    // the timer arming that carries it
    // Declared last: destroyed (cancelled and joined) first, while everything its
    // callback touches still exists.
    std::unique_ptr<DMUtility::IOneShotTimer> m_timer;
};

}  // namespace KRVDeviceManager
