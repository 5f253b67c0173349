// Worker threads of the work queue. Tasks run outside every lock; a worker never joins
// itself and every task that does not run is deleted, never leaked. Nothing a task
// throws leaves its worker: it is logged and the worker takes the next task.
#include "Utility/Executor.h"

#include <cstring>

#include "Utility/LibraryThread.h"
#include "Utility/Log.h"

namespace DMUtility {

TaskQueue::~TaskQueue()
{
    clear();
}

void TaskQueue::push(IFunctor* task)
{
    if (!task)
        return;
    // Notified under the lock: the queue's owner may destroy it as soon as it can take
    // the lock after this push, and the wake-up must not reach a destroyed condition.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_tasks.push_back(task);
    m_notEmpty.notify_one();
}

void TaskQueue::pop(IFunctor*& task)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_notEmpty.wait(lock, [this] { return !m_tasks.empty(); });
    task = m_tasks.front();
    m_tasks.pop_front();
}

void TaskQueue::clear()
{
    std::list<IFunctor*> dropped;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        dropped.swap(m_tasks);
    }
    // Destructors run outside the lock: a task's destructor may enqueue.
    for (IFunctor* task : dropped)
        delete task;
}

ExecutorTask::ExecutorTask(TaskQueue* queue) : m_queue(queue), m_thread()
{
    int error = pthread_create(&m_thread, nullptr, &ExecutorTask::Run, this);
    if (error != 0) {
        LOG_ERROR("cannot create executor worker thread: %s", std::strerror(error));
        return;
    }
    m_started = true;
}

bool ExecutorTask::isCurrentThread() const
{
    return DMUtility::LibraryThread::isThreadOf(this);
}

void ExecutorTask::join()
{
    if (!m_started || isCurrentThread())
        return;
    pthread_join(m_thread, nullptr);
    m_started = false;
}

void ExecutorTask::detach()
{
    pthread_detach(pthread_self());
    m_after = After::EndAndFree;
}

void* ExecutorTask::Run(void* argument)
{
    ExecutorTask* self = static_cast<ExecutorTask*>(argument);
    // Marked by the worker itself: unlike a comparison of thread handles it needs
    // nothing from the thread that created the worker.
    const DMUtility::LibraryThread::Mark mark(self);
    for (;;) {
        IFunctor* task = nullptr;
        self->m_queue->pop(task);
        bool leave = false;
        DMUtility::LibraryThread::guarded("work queue task", [&] { leave = task->execute(); });
        DMUtility::LibraryThread::guarded("work queue task end", [&] { delete task; });
        // Once retired the queue (and the executor) may be gone: touch neither.
        if (self->m_after == After::EndAndFree) {
            delete self;
            return nullptr;
        }
        if (leave || self->m_after == After::End)
            return nullptr;
    }
}

Executor::Executor(int threadCount) : m_threadCount(threadCount) {}

Executor::~Executor()
{
    stop();
    // Only a worker that destroys its own executor is left here: nobody can join it,
    // so it frees itself after the task it is running.
    for (ExecutorTask* worker : m_retired)
        worker->detach();
    m_retired.clear();
}

DMResult Executor::start()
{
    stop();
    DMResult result = DM_RESULT_SUCCESS;
    for (int i = 0; i < m_threadCount; ++i) {
        ExecutorTask* worker = new ExecutorTask(&m_queue);
        if (!worker->started()) {
            delete worker;
            result = DM_RESULT_FAIL;
            break;
        }
        m_workers.push_back(worker);
    }
    return result;
}

void Executor::enqueue(IFunctor* task)
{
    m_queue.push(task);
}

void Executor::stop()
{
    m_queue.clear();

    // The caller's own worker is retired instead of being sent an exit task: it ends
    // when the calling task returns, and must not take an exit task meant for another.
    size_t exits = 0;
    for (ExecutorTask* worker : m_workers) {
        if (worker->isCurrentThread())
            worker->retire();
        else
            ++exits;
    }
    for (size_t i = 0; i < exits; ++i)
        m_queue.push(new exitFunctor);

    std::vector<ExecutorTask*> ending;
    ending.swap(m_workers);
    ending.insert(ending.end(), m_retired.begin(), m_retired.end());
    m_retired.clear();
    for (ExecutorTask* worker : ending) {
        if (worker->isCurrentThread()) {
            m_retired.push_back(worker);
            continue;
        }
        worker->join();
        delete worker;
    }
}

} // namespace DMUtility
