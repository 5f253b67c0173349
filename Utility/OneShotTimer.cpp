// The timer thread: waits on a condition variable bound to the monotonic clock, so a
// step of the wall clock never shortens or stretches a delay, and runs the callback
// with no lock held.
#include "Utility/OneShotTimer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "Utility/Log.h"

namespace DMUtility {

struct OneShotTimer::State {
    using Clock = std::chrono::steady_clock;

    explicit State(Callback cb) : callback(std::move(cb)) {}

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (quit)
                return;
            if (!armed) {
                changed.wait(lock);
                continue;
            }
            if (Clock::now() < deadline) {
                changed.wait_until(lock, deadline);
                continue;
            }
            armed = false;
            const uint64_t expired = arming;
            lock.unlock();
            callback(expired);
            lock.lock();
        }
    }

    Callback callback;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    Clock::time_point deadline;
    uint64_t arming = 0;
    bool armed = false;
    bool quit = false;
};

OneShotTimer::OneShotTimer(std::string name, Callback callback)
    : m_name(std::move(name)), m_state(std::make_shared<State>(std::move(callback)))
{
}

OneShotTimer::~OneShotTimer()
{
    {
        std::lock_guard<std::mutex> guard(m_state->mutex);
        m_state->quit = true;
        m_state->armed = false;
    }
    m_state->changed.notify_all();
    if (!m_state->thread.joinable())
        return;
    if (m_state->thread.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own callback: the thread touches only the shared state
        // from here on, which it keeps alive itself.
        m_state->thread.detach();
        return;
    }
    m_state->thread.join();
}

uint64_t OneShotTimer::start(int64_t delayMs)
{
    const auto delay = std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs);
    std::lock_guard<std::mutex> guard(m_state->mutex);
    if (m_state->quit)
        return 0;
    if (!m_state->thread.joinable()) {
        try {
            std::shared_ptr<State> state = m_state;
            m_state->thread = std::thread([state] { state->run(); });
        } catch (const std::system_error& e) {
            LOG_ERROR("Timer %s: no thread (%s)", m_name.c_str(), e.what());
            return 0;
        }
    }
    m_state->deadline = State::Clock::now() + delay;
    m_state->armed = true;
    const uint64_t arming = ++m_state->arming;
    m_state->changed.notify_all();
    return arming;
}

void OneShotTimer::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_state->mutex);
        if (!m_state->armed)
            return;
        m_state->armed = false;
        ++m_state->arming;   // an expiry already under way sees that it is stale
    }
    m_state->changed.notify_all();
}

bool OneShotTimer::isRunning() const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->armed;
}

}  // namespace DMUtility
