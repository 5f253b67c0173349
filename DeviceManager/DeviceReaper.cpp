// The reaper thread: one per process, started on first use, joined when the process
// ends (the owner is a function-local static). Queued destructions run in order.
#include "DeviceManager/DeviceReaper.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "Utility/Log.h"

namespace KRVDeviceManager {

namespace {

thread_local int t_guardDepth = 0;

class Reaper {
public:
    Reaper() = default;
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

    ~Reaper()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_started)
            pthread_join(m_thread, nullptr);
    }

    bool push(std::function<void()> destroy)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started) {
            if (pthread_create(&m_thread, nullptr, &Reaper::threadMain, this) != 0) {
                LOG_ERROR("Unable to start the device reaper thread");
                return false;
            }
            m_started = true;
        }
        m_queue.push_back(std::move(destroy));
        ++m_queued;
        m_changed.notify_all();
        return true;
    }

    void drain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const unsigned long target = m_queued;
        m_changed.wait(lock, [&] { return m_done >= target; });
    }

private:
    static void* threadMain(void* self)
    {
        static_cast<Reaper*>(self)->run();
        return nullptr;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;   // stop requested and nothing left to destroy
            std::function<void()> destroy = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            destroy();
            lock.lock();
            ++m_done;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    unsigned long m_queued = 0;
    unsigned long m_done = 0;
    bool m_stop = false;
    bool m_started = false;
    pthread_t m_thread{};
};

Reaper& reaper()
{
    static Reaper instance;
    return instance;
}

}  // namespace

DeviceReaper::ThreadGuard::ThreadGuard() { ++t_guardDepth; }
DeviceReaper::ThreadGuard::~ThreadGuard() { --t_guardDepth; }

bool DeviceReaper::mustDefer() { return t_guardDepth > 0; }

bool DeviceReaper::defer(std::function<void()> destroy)
{
    return reaper().push(std::move(destroy));
}

void DeviceReaper::drain()
{
    reaper().drain();
}

}  // namespace KRVDeviceManager
