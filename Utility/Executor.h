// The work queue: tasks queued by any thread run one at a time per worker, in queue
// order, on the executor's own threads. A task is owned by the queue from enqueue on
// and is deleted after it runs or when it is dropped; producers never delete it.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

#include "Utility/DMResult.h"
#include "Utility/noncopyable.h"

namespace DMUtility {

// One task. Producers derive from it, build it with new and hand it to Executor::enqueue.
class IFunctor {
public:
    explicit IFunctor(bool exit) : exit(exit) {}
    virtual void run() = 0;
    virtual ~IFunctor() {}

    // Runs the task and answers whether its worker is to end after it.
    bool execute()
    {
        run();
        return exit;
    }

    bool exit;
};

// The task that ends the worker that runs it.
class exitFunctor : public IFunctor {
public:
    exitFunctor() : IFunctor(true) {}
    void run() override {}
};

// A blocking first-in first-out queue of owned task pointers.
class TaskQueue : private Korvane::Embedded::noncopyable {
public:
    TaskQueue() = default;
    ~TaskQueue();   // deletes the tasks still waiting

    void push(IFunctor* task);   // takes ownership; a null task is ignored
    void pop(IFunctor*& task);   // waits while the queue is empty
    void clear();                // deletes every waiting task without running it

private:
    std::list<IFunctor*> m_tasks;
    std::mutex m_mutex;
    std::condition_variable m_notEmpty;
};

// One worker thread bound to a queue.
class ExecutorTask : private Korvane::Embedded::noncopyable {
public:
    explicit ExecutorTask(TaskQueue* queue);   // creates the thread; see started()
    ~ExecutorTask() = default;

    bool started() const { return m_started; }
    // Whether the caller runs on this worker's thread.
    bool isCurrentThread() const;
    void join();
    // Both are called on the worker's own thread only, from the task it is running.
    // retire: the worker ends after that task, without taking another one, and waits
    // for its join. detach: the same, but nobody is left to join it, so it frees itself.
    void retire() { m_after = After::End; }
    void detach();

    // The thread routine: pops, runs and deletes tasks until an exit task or retirement.
    static void* Run(void* argument);

private:
    enum class After { NextTask, End, EndAndFree };

    TaskQueue* m_queue;
    pthread_t m_thread;
    bool m_started = false;
    After m_after = After::NextTask;   // only the worker's own thread reads or writes it
};

class Executor : private Korvane::Embedded::noncopyable {
public:
    explicit Executor(int threadCount);
    // Stops the workers and deletes the tasks still queued.
    ~Executor();

    // Stops any running workers, then starts threadCount new ones. DM_RESULT_FAIL
    // when a worker thread could not be created (the ones created keep running).
    DMResult start();
    // Takes ownership of task; a worker runs and then deletes it.
    void enqueue(IFunctor* task);
    // Drops (deletes) the waiting tasks and ends every worker once its running task
    // has returned. Safe to call from a task: that worker is not joined by itself but
    // ends after the calling task, and is joined by the next stop from another thread.
    void stop();

private:
    int m_threadCount;
    TaskQueue m_queue;
    std::vector<ExecutorTask*> m_workers;
    // Workers that were stopped from their own thread and still need a join.
    std::vector<ExecutorTask*> m_retired;
};

} // namespace DMUtility

// Programs written against the global names (Log::init, Log::setLevel, sleepMs, ...)
// keep them: the definitions live in DMUtility, so an application's own classes of the
// same names still link. An application that declares such names itself in a source
// that includes this header defines DM_NO_GLOBAL_RUNTIME_NAMES first.
#ifndef DM_NO_GLOBAL_RUNTIME_NAMES
using DMUtility::Executor;
using DMUtility::ExecutorTask;
using DMUtility::exitFunctor;
using DMUtility::IFunctor;
using DMUtility::TaskQueue;
#endif
