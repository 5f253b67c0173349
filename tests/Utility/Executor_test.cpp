// The work queue: order, stopping with waiting and running tasks, stopping from a
// worker, and that every task is deleted whether or not it ran.
#include "Utility/Executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Utility/IDisposable.h"
#include "Utility/LibraryThread.h"
#include "Utility/Waiting.h"

namespace {

using namespace std::chrono_literals;

using testwait::Gate;
using testwait::eventually;

struct Counters {
    std::atomic<int> ran{0};
    std::atomic<int> deleted{0};
};

// Runs a body; counts its runs and its deletion.
class Task : public IFunctor {
public:
    Task(Counters& counters, std::function<void()> body = {})
        : IFunctor(false), m_counters(counters), m_body(std::move(body))
    {
    }
    ~Task() override { ++m_counters.deleted; }
    void run() override
    {
        if (m_body)
            m_body();
        ++m_counters.ran;
    }

private:
    Counters& m_counters;
    std::function<void()> m_body;
};

TEST(Executor, OneWorkerRunsTasksOneAtATimeInQueueOrder)
{
    Counters counters;
    Executor executor(1);
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);

    std::mutex orderMutex;
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    auto producer = [&](int base) {
        for (int i = 0; i < 200; ++i) {
            executor.enqueue(new Task(counters, [&, base, i] {
                if (++inside != 1)
                    overlapped = true;
                {
                    std::lock_guard<std::mutex> g(orderMutex);
                    order.push_back(base + i);
                }
                --inside;
            }));
        }
    };
    std::thread a(producer, 0), b(producer, 1000);
    a.join();
    b.join();
    ASSERT_TRUE(eventually([&] { return counters.ran == 400; }));
    executor.stop();

    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counters.deleted, 400);
    // Each producer's tasks ran in the order it queued them.
    int lastA = -1, lastB = 999;
    for (int v : order) {
        int& last = v < 1000 ? lastA : lastB;
        EXPECT_EQ(v, last + 1);
        last = v;
    }
}

TEST(Executor, StopDropsWaitingTasksAndLetsTheRunningOneFinish)
{
    Counters counters;
    Executor executor(1);
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
    Gate started, release;
    std::atomic<bool> finished{false};
    executor.enqueue(new Task(counters, [&] {
        started.open();
        release.wait();
        finished = true;
    }));
    ASSERT_TRUE(started.wait());
    for (int i = 0; i < 4; ++i)
        executor.enqueue(new Task(counters));

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        executor.stop();
        stopped = true;
    });
    // The waiting tasks are deleted without running while the first one still runs.
    ASSERT_TRUE(eventually([&] { return counters.deleted == 4; }));
    EXPECT_FALSE(stopped);
    release.open();
    stopper.join();

    EXPECT_TRUE(finished);
    EXPECT_EQ(counters.ran, 1);
    EXPECT_EQ(counters.deleted, 5);
}

TEST(Executor, StartDropsWhatWasQueuedBeforeAndReplacesWorkers)
{
    Counters counters;
    Executor executor(1);
    executor.enqueue(new Task(counters));
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
    EXPECT_EQ(counters.deleted, 1);

    executor.enqueue(new Task(counters));
    ASSERT_TRUE(eventually([&] { return counters.ran == 1; }));
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);   // restart while running
    executor.enqueue(new Task(counters));
    ASSERT_TRUE(eventually([&] { return counters.ran == 2; }));
    executor.stop();
    executor.stop();   // twice: nothing left to do
    EXPECT_EQ(counters.deleted, 3);
}

TEST(Executor, TasksLeftAtDestructionAreDeleted)
{
    Counters counters;
    {
        Executor never(1);
        for (int i = 0; i < 3; ++i)
            never.enqueue(new Task(counters));
    }
    EXPECT_EQ(counters.deleted, 3);

    // A running executor that is destroyed without stop ends its worker first.
    Counters running;
    {
        Executor executor(2);
        ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
        executor.enqueue(new Task(running));
        ASSERT_TRUE(eventually([&] { return running.ran == 1; }));
        executor.enqueue(new Task(running));
    }
    EXPECT_EQ(running.deleted, 2);
}

TEST(Executor, StopFromOwnWorkerDoesNotJoinItself)
{
    Counters counters;
    Executor executor(1);
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
    Gate queued;
    std::atomic<bool> stopReturned{false};
    executor.enqueue(new Task(counters, [&] {
        queued.wait();
        executor.stop();
        stopReturned = true;
    }));
    executor.enqueue(new Task(counters));
    executor.enqueue(new Task(counters));
    queued.open();
    ASSERT_TRUE(eventually([&] { return stopReturned.load(); }));
    ASSERT_TRUE(eventually([&] { return counters.deleted == 3; }));
    EXPECT_EQ(counters.ran, 1);

    // The executor is usable again, and the retired worker takes no further task.
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
    executor.enqueue(new Task(counters));
    ASSERT_TRUE(eventually([&] { return counters.ran == 2; }));
    executor.stop();
    EXPECT_EQ(counters.deleted, 4);
}

TEST(Executor, RestartFromOwnWorkerHandsOverToNewWorkers)
{
    Counters counters;
    Executor executor(1);
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
    std::atomic<DMResult> restarted{DM_RESULT_FAIL};
    executor.enqueue(new Task(counters, [&] { restarted = executor.start(); }));
    ASSERT_TRUE(eventually([&] { return counters.ran == 1; }));
    EXPECT_EQ(restarted, DM_RESULT_SUCCESS);
    for (int i = 0; i < 10; ++i)
        executor.enqueue(new Task(counters));
    ASSERT_TRUE(eventually([&] { return counters.ran == 11; }));
    executor.stop();
    EXPECT_EQ(counters.deleted, 11);
}

TEST(Executor, DestroyedFromItsOwnTaskLetsTheWorkerEndCleanly)
{
    Counters counters;
    auto* executor = new Executor(1);
    ASSERT_EQ(executor->start(), DM_RESULT_SUCCESS);
    Gate queued;
    std::atomic<bool> destroyed{false};
    executor->enqueue(new Task(counters, [&] {
        queued.wait();
        delete executor;
        destroyed = true;
    }));
    executor->enqueue(new Task(counters));
    queued.open();
    ASSERT_TRUE(eventually([&] { return counters.deleted == 2; }));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(counters.ran, 1);
}

struct CountedObject : IDisposable {
    int releases = 0;
    void Release() override { ++releases; }
};

// Nothing a task throws leaves its worker: the task is deleted, and the worker, which
// knows itself as a library thread, goes on with the next one.
TEST(Executor, AThrowingTaskEndsNeitherTheProcessNorTheWorker)
{
    Counters counters;
    std::atomic<bool> onLibraryThread{false};
    Executor executor(1);
    ASSERT_EQ(executor.start(), DM_RESULT_SUCCESS);
    executor.enqueue(new Task(counters, [] { throw std::runtime_error("task fault"); }));
    executor.enqueue(new Task(counters, [] { throw std::bad_alloc(); }));
    executor.enqueue(new Task(counters, [&] { onLibraryThread = DMUtility::LibraryThread::mustDefer(); }));
    ASSERT_TRUE(eventually([&] { return counters.deleted == 3; }));
    EXPECT_EQ(counters.ran, 1);   // the throwing ones never reached their count
    EXPECT_TRUE(onLibraryThread);
    EXPECT_FALSE(DMUtility::LibraryThread::mustDefer());
}

TEST(IDisposableDeleter, ReleasesOnceAndIgnoresNull)
{
    IDisposableDeleter()(nullptr);
    CountedObject object;
    {
        boost::shared_ptr<CountedObject> a(&object, IDisposableDeleter());
        boost::shared_ptr<CountedObject> b = a;
    }
    EXPECT_EQ(object.releases, 1);
}

} // namespace
