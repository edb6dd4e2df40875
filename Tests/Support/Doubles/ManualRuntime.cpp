/*
 * Keeps the tasks of all queues in one map, sorted by due time and a running number, and runs them
 * one by one on the caller's thread. Queue methods end in post(); runNext() takes the earliest
 * item out, moves the clock to it and runs it as the current queue. Waiting items share their
 * queue's state, so the state outlives the queue.
 */
#include "Support/Doubles/ManualRuntime.h"

#include <algorithm>

namespace morvelle {

class ManualRuntime::Queue final : public SerialQueue {
public:
    Queue(ManualRuntime& runtime, QString label) : m_runtime(runtime), m_state(std::make_shared<QueueState>()) {
        m_state->label = std::move(label);
    }
    // Waiting items see this flag in runNext() and are dropped without running.
    ~Queue() override { m_state->alive = false; }

    QString label() const override { return m_state->label; }
    void async(Task task) override { m_runtime.post(m_state, m_runtime.now(), std::move(task)); }

    Cancellable asyncAfter(double seconds, Task task) override {
        Cancellable handle = Cancellable::make();
        m_runtime.post(m_state, m_runtime.now() + std::max(0.0, seconds), [handle, task = std::move(task)] {
            if (!handle.isCancelled()) task();
        });
        return handle;
    }

    Cancellable repeating(double first, double interval, Task task) override {
        Cancellable handle = Cancellable::make();
        auto shared = std::make_shared<Task>(std::move(task));
        // The interval has a floor because a zero step would repost at the same instant and
        // advance() would never end.
        schedule(m_runtime.now() + std::max(0.0, first), std::max(1e-6, interval), handle, shared);
        return handle;
    }

    // Runs at once, ahead of tasks already waiting; restoring the previous queue keeps nested
    // calls right.
    void sync(Task task) override {
        QueueState* previous = m_runtime.m_current;
        m_runtime.m_current = m_state.get();
        task();
        m_runtime.m_current = previous;
    }

    bool isCurrent() const override { return m_runtime.m_current == m_state.get(); }

private:
    void schedule(Instant due, double interval, Cancellable handle, std::shared_ptr<Task> task) {
        std::weak_ptr<QueueState> alive = m_state;
        m_runtime.post(m_state, due, [this, due, interval, handle, task, alive] {
            if (handle.isCancelled() || alive.expired()) return;
            (*task)();
            // Counts from the due time, not from now(), so a task that sleeps does not shift the
            // series: first 1 and interval 2 give 1, 3, 5.
            if (!handle.isCancelled()) schedule(due + interval, interval, handle, task);
        });
    }

    ManualRuntime& m_runtime;
    std::shared_ptr<QueueState> m_state;
};

ManualRuntime::ManualRuntime(Instant start)
    : m_now(start), m_main(std::make_unique<Queue>(*this, QStringLiteral("main"))) {}

ManualRuntime::~ManualRuntime() = default;

Instant ManualRuntime::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualRuntime::setNow(Instant t) {
    std::lock_guard lock(m_mutex);
    m_now = t;
}

SerialQueue& ManualRuntime::main() {
    return *m_main;
}

std::shared_ptr<SerialQueue> ManualRuntime::makeSerialQueue(const QString& label) {
    return std::make_shared<Queue>(*this, label);
}

// Moves the clock without running tasks; those now overdue wait for the next run.
void ManualRuntime::sleep(double seconds) {
    {
        std::lock_guard lock(m_mutex);
        m_now += std::max(0.0, seconds);
    }
    if (onSleep) onSleep(seconds);
}

void ManualRuntime::post(const std::shared_ptr<QueueState>& queue, Instant due, Task task) {
    std::lock_guard lock(m_mutex);
    m_items.emplace(std::make_pair(due, m_seq++), std::make_pair(queue, std::move(task)));
}

bool ManualRuntime::runNext(Instant limit) {
    std::shared_ptr<QueueState> queue;
    Task task;
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty()) return false;
        auto it = m_items.begin();
        if (it->first.first > limit) return false;
        // The clock never steps back here: a task due at 2 runs at 5 if a sleep took it there.
        m_now = std::max(m_now, it->first.first);
        queue = std::move(it->second.first);
        task = std::move(it->second.second);
        m_items.erase(it);
    }
    if (!queue->alive) return true;
    QueueState* previous = m_current;
    m_current = queue.get();
    task();
    m_current = previous;
    return true;
}

void ManualRuntime::runUntilIdle() {
    while (runNext(now())) {
    }
}

void ManualRuntime::advance(double seconds) {
    // Fixed before the loop: from 10, advance(5) also runs tasks posted on the way if due by 15.
    const Instant target = now() + seconds;
    while (runNext(target)) {
    }
    setNow(std::max(now(), target));
}

size_t ManualRuntime::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

}  // namespace morvelle
