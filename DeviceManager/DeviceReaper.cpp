// The reaper: one worker of the project's work queue, started on first use and stopped
// when the process ends (its owner is a function-local static). Destructions run in
// the order they were queued; one still queued at the end runs on the thread that
// ends the process, so nothing handed to the reaper is ever leaked.
#include "DeviceManager/DeviceReaper.h"

#include <future>
#include <memory>
#include <mutex>
#include <new>

#include "Utility/Executor.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"

namespace KRVDeviceManager {

namespace {

// One queued destruction. Dropped without running, it destroys its object all the same.
class Destruction : public IFunctor {
public:
    explicit Destruction(std::function<void()> destroy) : IFunctor(false), m_destroy(std::move(destroy)) {}
    ~Destruction() override
    {
        if (m_destroy)
            m_destroy();
    }
    Destruction(const Destruction&) = delete;
    Destruction& operator=(const Destruction&) = delete;

    void run() override
    {
        std::function<void()> destroy;
        destroy.swap(m_destroy);
        // Nothing destroyed here runs on this thread: releases inside it happen at once.
        const DMUtility::LibraryThread::Reaping reaping;
        destroy();
    }

private:
    std::function<void()> m_destroy;
};

class Reaper {
public:
    bool push(std::function<void()> destroy)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started) {
            if (m_executor.start() != DM_RESULT_SUCCESS) {
                LOG_ERROR("Unable to start the device reaper thread");
                return false;
            }
            m_started = true;
        }
        Destruction* task = new (std::nothrow) Destruction(std::move(destroy));
        if (task == nullptr)
            return false;
        m_executor.enqueue(task);
        return true;
    }

    bool started()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }

private:
    std::mutex m_mutex;
    Executor m_executor{1};
    bool m_started = false;
};

Reaper& reaper()
{
    static Reaper instance;
    return instance;
}

}  // namespace

bool DeviceReaper::defer(std::function<void()> destroy)
{
    return reaper().push(std::move(destroy));
}

void DeviceReaper::drain()
{
    if (!reaper().started())
        return;
    // A mark queued behind every destruction so far; ready once it has run (or dropped).
    auto mark = std::make_shared<std::promise<void>>();
    std::future<void> passed = mark->get_future();
    if (reaper().push([mark] { mark->set_value(); }))
        passed.wait();
}

}  // namespace KRVDeviceManager
