// The timer wheel. The wheel is changed only by ordinary code on one thread; the
// SIGALRM handler touches nothing but an atomic counter.
#include "Utility/EmbeddTimer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "Utility/Log.h"

namespace Korvane {
namespace Embedded {

namespace {

std::atomic<uint32_t> g_timerSignals{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the signal handler needs a lock-free counter");

void makeEmpty(EMTS_BUCKET& bucket)
{
    bucket.next = &bucket;
    bucket.prev = &bucket;
    bucket.owner = nullptr;
}

} // namespace

EmbTimerService* Timer::m_eTS = createEmbTimerService(32, 250, "EmbeddedTimer");

void onTimerSignal(int)
{
    g_timerSignals.fetch_add(1, std::memory_order_relaxed);
}

uint32_t timerSignalCount()
{
    return g_timerSignals.load(std::memory_order_relaxed);
}

EmbTimerService* createEmbTimerService(unsigned bucketCount, unsigned resolutionMs, const char* name)
{
    if (!name || bucketCount < 32 || bucketCount > 1024 || resolutionMs == 0 || resolutionMs > 2000)
        return nullptr;

    LOG_MSG("embedded_timer_system_size * sizeof(EMTS_BUCKET) = %d", int(bucketCount * sizeof(EMTS_BUCKET)));

    EMTS_BUCKET* buckets = new (std::nothrow) EMTS_BUCKET[bucketCount];
    if (!buckets)
        return nullptr;

    // The handler goes in as soon as the buckets exist, also when the service itself
    // cannot be made: it only counts alarms, so it never meets a half-made wheel.
    struct sigaction action = {};
    action.sa_handler = &onTimerSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGALRM, &action, nullptr);

    EmbTimerService* service = new (std::nothrow) EmbTimerService();
    if (!service) {
        delete[] buckets;
        return nullptr;
    }
    service->bucketCount = bucketCount;
    service->resolutionMs = resolutionMs;
    service->buckets = buckets;
    std::snprintf(service->name, sizeof service->name, "%s", name);
    for (unsigned i = 0; i < bucketCount; ++i)
        makeEmpty(buckets[i]);

    const long micros = long(resolutionMs) * 1000;
    service->interval.it_value.tv_sec = micros / 1000000;
    service->interval.it_value.tv_usec = micros % 1000000;
    service->interval.it_interval = service->interval.it_value;
    return service;
}

EmbTimerService::~EmbTimerService()
{
    for (uint32_t i = 0; i < bucketCount; ++i) {
        EMTS_BUCKET& head = buckets[i];
        while (head.next != &head)
            unlink(*head.next->owner);
    }
    delete[] buckets;
}

void EmbTimerService::schedule(Timer& timer)
{
    // A timer hangs in one bucket at a time: linking it a second time would leave its
    // old neighbours pointing at it.
    if (timer.m_service)
        timer.m_service->unlink(timer);
    uint32_t ticks = timer.m_interval >= resolutionMs ? timer.m_interval / resolutionMs : 1;
    timer.m_rounds = ticks / bucketCount;
    EMTS_BUCKET& head = buckets[(current + ticks % bucketCount) % bucketCount];
    // The owner is set again here: a one-shot timer loses it when it fires, and a
    // link without owner would end the walk of its bucket as if it were the head.
    timer.m_link.owner = &timer;
    timer.m_link.prev = head.prev;
    timer.m_link.next = &head;
    head.prev->next = &timer.m_link;
    head.prev = &timer.m_link;
    timer.m_service = this;
}

void EmbTimerService::unlink(Timer& timer)
{
    if (!timer.m_link.next)
        return;
    timer.m_link.prev->next = timer.m_link.next;
    timer.m_link.next->prev = timer.m_link.prev;
    timer.m_link.next = nullptr;
    timer.m_link.prev = nullptr;
    timer.m_service = nullptr;
}

void EmbTimerService::tick()
{
    ++tickCount;
    current = (current + 1) % bucketCount;
    EMTS_BUCKET& head = buckets[current];
    // Only the timers hung in before this tick are visited: a periodic timer that is
    // scheduled again lands at the tail, possibly of this very bucket, and must wait
    // for the wheel's next turn instead of losing a round now.
    size_t due = 0;
    for (EMTS_BUCKET* link = head.next; link->owner; link = link->next)
        ++due;
    for (EMTS_BUCKET* link = head.next; due-- > 0 && link->owner;) {
        Timer& timer = *link->owner;
        EMTS_BUCKET* next = link->next;
        if (timer.m_rounds != 0) {
            --timer.m_rounds;
        } else {
            unlink(timer);
            --activeCount;
            ++firedCount;
            if (timer.m_callback)
                timer.m_callback(timer.m_context);
            if (timer.m_periodic) {
                schedule(timer);
                ++activeCount;
            } else {
                timer.m_link.owner = nullptr;
            }
        }
        link = next;
    }
}

Timer::Timer(const std::string& name)
    : m_link{nullptr, nullptr, this}, m_name(name), m_interval(0), m_periodic(0), m_callback(nullptr),
      m_context(nullptr), m_rounds(0)
{
}

Timer::Timer(const std::string& name, uint32_t interval, int periodic, TimerCallback callback, void* context)
    : m_link{nullptr, nullptr, this}, m_name(name), m_interval(interval), m_periodic(periodic),
      m_callback(callback), m_context(context), m_rounds(0)
{
}

Timer::~Timer()
{
    if (m_service) {
        m_service->unlink(*this);
    }
}

int Timer::start(int64_t)
{
    return 0;
}

int Timer::stop()
{
    return 0;
}

void Timer::schedule()
{
    if (m_eTS)
        m_eTS->schedule(*this);
}

int Timer::restart()
{
    if (!m_eTS)
        return 0;   // nothing to hang the timer into; callers only ever see 0
    if (m_service) {
        EmbTimerService* service = m_service;
        service->unlink(*this);
        --service->activeCount;
    }
    m_eTS->schedule(*this);
    ++m_eTS->activeCount;
    ++m_eTS->scheduledCount;
    return 0;
}

} // namespace Embedded
} // namespace Korvane
