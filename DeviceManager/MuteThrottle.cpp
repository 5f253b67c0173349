// The mute throttle's two states, idle and pending. Every decision is taken under one
// lock, and an expiry acts only for the arming it belongs to, so a request that meets
// an expiry already under way is neither lost nor applied twice.
#include "DeviceManager/MuteThrottle.h"

#include <chrono>

namespace KRVDeviceManager {

int64_t MuteThrottle::monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

MuteThrottle::MuteThrottle(const std::string& timerName, ReadMute read, WriteMute write, Options options)
    : m_read(std::move(read)),
      m_write(std::move(write)),
      m_now(options.now ? std::move(options.now) : Clock(&MuteThrottle::monotonicMs)),
      m_interval(options.intervalMs)
{
    // The first change is never deferred.
    m_lastChange = m_now() - m_interval;
    auto callback = [this](uint64_t arming) { expired(arming); };
    if (options.makeTimer)
        m_timer = options.makeTimer(timerName, callback);
    else
        m_timer.reset(new DMUtility::OneShotTimer(timerName, callback));
}

MuteThrottle::~MuteThrottle()
{
    m_timer.reset();
}

bool MuteThrottle::pending() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pending;
}

DMResult MuteThrottle::applyNow(bool mute)
{
    const DMResult result = m_write(mute);
    // A change the device refused does not open a new interval.
    if (result == DM_RESULT_SUCCESS)
        m_lastChange = m_now();
    return result;
}

DMResult MuteThrottle::request(bool mute)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    bool current = false;
    const DMResult read = m_read(current);
    if (read != DM_RESULT_SUCCESS)
        return read;
    const int64_t elapsed = m_now() - m_lastChange;
    const bool tooSoon = elapsed < m_interval;

    if (!m_pending) {
        if (mute == current)
            return DM_RESULT_SUCCESS;
        if (!tooSoon)
            return applyNow(mute);
        const uint64_t arming = m_timer ? m_timer->start(m_interval - elapsed) : 0;
        // Without a timer a deferred change would never be made: the caller hears so.
        if (arming == 0)
            return DM_RESULT_FAIL;
        m_pendingMute = mute;
        m_pending = true;
        m_arming = arming;
        return DM_RESULT_SUCCESS;
    }

    if (mute == m_pendingMute)
        return DM_RESULT_SUCCESS;
    if (tooSoon) {
        m_pendingMute = mute;   // the timer applies the latest request
        return DM_RESULT_SUCCESS;
    }
    // The interval is over but the timer has not run: this request wins.
    m_timer->stop();
    m_pending = false;
    return applyNow(mute);
}

void MuteThrottle::expired(uint64_t arming)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_pending || arming != m_arming)
        return;
    m_pending = false;
    applyNow(m_pendingMute);
}

}  // namespace KRVDeviceManager
