// Named timers hung into a hashed timer wheel. The process-wide wheel is created at
// start-up and never armed: Timer::start and Timer::stop do nothing, so no timer of the
// library ever fires. The SIGALRM handler only counts alarms; it never walks the wheel
// or runs a callback, because neither is safe inside a signal handler.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <string>

#include "DeviceManager/DMExport.h"

namespace Korvane {
namespace Embedded {

class Timer;

// A link of a bucket's circular list. A bucket head is a link whose owner is null;
// every other link is the one a timer carries, and its owner is that timer.
struct EMTS_BUCKET {
    EMTS_BUCKET* next;
    EMTS_BUCKET* prev;
    Timer* owner;
};

typedef void (*TimerCallback)(void* context);

// The wheel: bucketCount slots of resolutionMs each. Not locked: one thread drives it.
struct EmbTimerService {
    uint32_t bucketCount;
    uint32_t resolutionMs;
    EMTS_BUCKET* buckets;
    uint32_t current;
    uint32_t tickCount;
    uint32_t reserved1;
    uint32_t activeCount;
    uint32_t reserved2;
    uint32_t firedCount;
    uint32_t scheduledCount;
    char name[32];
    itimerval interval;   // one resolution, periodic; prepared, never armed

    ~EmbTimerService();   // unlinks every timer still hung in and frees the buckets

    // Hangs timer into the bucket its interval reaches from the current one, taking it
    // out of the bucket it hangs in first.
    void schedule(Timer& timer);
    // Takes timer out of its bucket, when it hangs in one.
    void unlink(Timer& timer);
    // Advances the wheel one bucket and fires the timers that are due there.
    void tick();
};

// 32 to 1024 buckets of 1 to 2000 ms and a name; null otherwise or without memory.
EmbTimerService* createEmbTimerService(unsigned bucketCount, unsigned resolutionMs, const char* name);

// The SIGALRM handler: async-signal-safe, only counts the alarm.
void onTimerSignal(int signal);
// Alarms counted by onTimerSignal so far.
uint32_t timerSignalCount();

class Timer {
public:
    explicit Timer(const std::string& name);
    Timer(const std::string& name, uint32_t interval, int periodic, TimerCallback callback, void* context);
    ~Timer();   // a timer still hung into a wheel is taken out first
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Inert in this system: nothing is scheduled or taken out; both answer 0.
    int start(int64_t interval);
    int stop();
    // Whether the timer hangs in a bucket of a wheel.
    bool isRunning() const { return m_link.next != nullptr; }
    // Hangs the timer into the process-wide wheel (nothing without one).
    void schedule();
    // Takes the timer out when it hangs in, then schedules it afresh; answers 0 (also
    // when the process-wide wheel could not be created and nothing is scheduled).
    int restart();

    const std::string& name() const { return m_name; }
    uint32_t interval() const { return m_interval; }

    DM_EXPORT static EmbTimerService* m_eTS;

private:
    friend struct EmbTimerService;

    EMTS_BUCKET m_link;
    std::string m_name;
    uint32_t m_interval;
    int m_periodic;
    TimerCallback m_callback;
    void* m_context;
    uint32_t m_rounds;
    EmbTimerService* m_service = nullptr;   // the wheel it hangs in, while it does
};

} // namespace Embedded
} // namespace Korvane
