// Threads of the set-ups. A device's reference is given up only after its run is marked
// over under the lock, so stop never meets a device freed under it. A thread that is
// done hands itself to the reaper to be joined, unless the owner is stopping and joins
// it itself.
#include "DeviceManager/SetUpThreads.h"

#include <cstring>
#include <new>
#include <vector>

#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/IDeviceManager.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"

namespace KRVDeviceManager {

bool SetUpThreads::start(IDevice* device, std::function<void(IDevice*)> after)
{
    if (device == nullptr)
        return false;
    std::unique_ptr<Run> run(new (std::nothrow) Run);
    if (!run)
        return false;
    run->device = device;
    run->after = std::move(after);
    return start(std::move(run));
}

bool SetUpThreads::run(std::function<void()> job)
{
    if (!job)
        return false;
    std::unique_ptr<Run> run(new (std::nothrow) Run);
    if (!run)
        return false;
    run->job = std::move(job);
    return start(std::move(run));
}

bool SetUpThreads::start(std::unique_ptr<Run> run)
{
    joinFinished();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        return false;
    run->owner = this;
    if (run->device)
        run->device->AddRef();
    const int error = pthread_create(&run->thread, nullptr, &SetUpThreads::routine, run.get());
    if (error != 0) {
        LOG_ERROR("cannot create a set-up thread: %s", std::strerror(error));
        if (run->device)
            run->device->Release();
        return false;
    }
    m_runs.push_back(std::move(run));
    return true;
}

void* SetUpThreads::routine(void* argument)
{
    Run* run = static_cast<Run*>(argument);
    const DMUtility::LibraryThread::Mark mark(run);
    IDevice* device = run->device;
    if (device != nullptr) {
        DMUtility::LibraryThread::guarded("connected device set-up", [run, device] {
            device->attach();
            if (run->after)
                run->after(device);
        });
    } else {
        DMUtility::LibraryThread::guarded("device arrival", [run] { run->job(); });
    }
    SetUpThreads* owner = run->owner;
    {
        std::lock_guard<std::mutex> lock(owner->m_mutex);
        run->device = nullptr;
        run->over = true;
    }
    // On a library thread: a last release goes to the reaper.
    if (device != nullptr)
        device->Release();
    owner->handOff(run);   // `run` may be gone from here on
    return nullptr;
}

void SetUpThreads::handOff(Run* run)
{
    // An idle manager keeps no finished thread: the reaper joins it as soon as it has
    // returned. While stopping, stop joins it itself.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        return;
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it) {
        if (it->get() != run)
            continue;
        const pthread_t thread = run->thread;
        if (DeviceReaper::defer([thread] { pthread_join(thread, nullptr); }))
            m_runs.erase(it);
        return;
    }
}

void SetUpThreads::joinFinished()
{
    std::vector<std::unique_ptr<Run>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_runs.begin(); it != m_runs.end();) {
            if ((*it)->over && !DMUtility::LibraryThread::isThreadOf(it->get())) {
                finished.push_back(std::move(*it));
                it = m_runs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& run : finished)
        pthread_join(run->thread, nullptr);
}

void SetUpThreads::stop()
{
    std::vector<IDevice*> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        for (const auto& run : m_runs) {
            if (run->device != nullptr) {
                run->device->AddRef();
                running.push_back(run->device);
            }
        }
    }
    for (IDevice* device : running) {
        m_endWaits(device);
        device->Release();
    }
    std::list<std::unique_ptr<Run>> runs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        runs.swap(m_runs);
    }
    for (const auto& run : runs)
        pthread_join(run->thread, nullptr);
}

}  // namespace KRVDeviceManager
