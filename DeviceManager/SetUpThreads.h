// The work that waits for a device, each piece on a thread of its own: the opening and
// session set-up of an arriving node, and the set-ups of the devices found behind a
// base's packet link. A set-up waits for its device's answers (up to many seconds for a
// silent one), and must hold up neither the hot-plug monitor, nor the manager's
// announcements, nor another device's set-up. The manager owns the threads and joins
// them; a set-up ends at once when the session it waits on is ended (its base or its
// node gone, or the manager going).
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class IDevice;

namespace KRVDeviceManager {

class SetUpThreads {
public:
    // endWaits: ends every wait of a device's session; stop uses it on the set-ups in
    // progress.
    explicit SetUpThreads(void (*endWaits)(IDevice*)) : m_endWaits(endWaits) {}
    ~SetUpThreads() { stop(); }
    SetUpThreads(const SetUpThreads&) = delete;
    SetUpThreads& operator=(const SetUpThreads&) = delete;

    // Runs device->attach() and then `after` (when given) on a new thread, which holds
    // one reference of the device meanwhile. False, with nothing run, when stopped or
    // when no thread can be had.
    bool start(IDevice* device, std::function<void(IDevice*)> after = nullptr);
    // Runs `job` on a new thread. The job ends its own waits once the manager stops.
    // False, with nothing run, when stopped or when no thread can be had.
    bool run(std::function<void()> job);
    // No set-up starts from now on; those in progress are ended, then joined.
    void stop();

private:
    struct Run {
        SetUpThreads* owner = nullptr;
        IDevice* device = nullptr;   // held until the set-up is over; null from then on
        std::function<void()> job;
        std::function<void(IDevice*)> after;
        bool over = false;
        pthread_t thread{};
    };
    // Named as the public starts are, so that every set-up thread is known by one name.
    bool start(std::unique_ptr<Run> run);
    static void* routine(void* argument);
    // At the end of a run's own thread: the run leaves the list and its thread is
    // joined by the reaper, unless the owner is stopping (stop joins it then).
    void handOff(Run* run);
    // Joins the threads whose set-up is over. Never the caller's own.
    void joinFinished();

    void (*m_endWaits)(IDevice*);
    std::mutex m_mutex;
    std::list<std::unique_ptr<Run>> m_runs;
    bool m_stopped = false;
};

}  // namespace KRVDeviceManager
