// A one-shot timer on its own thread: start arms it, the callback runs once on that
// thread when the delay has passed on the monotonic clock, stop cancels a pending
// expiry. Callbacks never run in a signal handler or under the timer's lock, and the
// destructor cancels and joins the thread before anything the callback uses is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace DMUtility {

// What a deferred action needs of a timer. OneShotTimer is the real one; tests drive
// their own so that a deadline is reached without waiting for it.
class IOneShotTimer {
public:
    // The arming the expiry belongs to, as start returned it: a callback that lost a
    // race against a later start or stop can tell that it is stale.
    using Callback = std::function<void(uint64_t arming)>;

    virtual ~IOneShotTimer() = default;
    // Arms the timer for delayMs (a negative delay counts as 0), replacing any pending
    // arming. Answers the arming's number (never 0), or 0 when the timer cannot run.
    virtual uint64_t start(int64_t delayMs) = 0;
    // Cancels a pending expiry. Does not wait for a callback already running, so it may
    // be called under a lock that the callback takes.
    virtual void stop() = 0;
    // True from start until the expiry begins or stop.
    virtual bool isRunning() const = 0;
};

class OneShotTimer final : public IOneShotTimer {
public:
    // The thread is made on the first start, so a timer never armed costs nothing.
    OneShotTimer(std::string name, Callback callback);
    // Cancels any pending expiry and waits for a callback in progress to return (from
    // the timer's own thread, as from inside its callback, it cannot wait: it leaves).
    ~OneShotTimer() override;
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    uint64_t start(int64_t delayMs) override;
    void stop() override;
    bool isRunning() const override;

    const std::string& name() const { return m_name; }

    struct State;

private:
    std::string m_name;
    std::shared_ptr<State> m_state;   // shared with the thread, which may outlive a self-destruction
};

}  // namespace DMUtility
