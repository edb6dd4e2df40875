#pragma once

#include "Foundation/Dispatch.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace morvelle {

// Virtual time for tests: nothing runs until the test calls runUntilIdle() or advance().
// Every queue's tasks run on the calling thread, ordered by due time, then by submission.
class ManualRuntime final : public Runtime {
public:
    explicit ManualRuntime(Instant start = 0);
    ~ManualRuntime() override;

    Instant now() const override;
    void setNow(Instant t);
    SerialQueue& main() override;
    std::shared_ptr<SerialQueue> makeSerialQueue(const QString& label) override;
    void sleep(double seconds) override;

    // Runs every task that is due now, including those that running tasks post for now.
    void runUntilIdle();
    // Moves time forward, running each task at its due time on the way.
    void advance(double seconds);
    // Number of tasks waiting (cancelled ones included until their time comes).
    size_t pendingCount() const;
    // Called on every sleep(), after the clock moved: lets a test change the world meanwhile.
    std::function<void(double seconds)> onSleep;

    struct QueueState {
        QString label;
        std::atomic<bool> alive{true};
    };
    class Queue;

private:
    friend class Queue;
    void post(const std::shared_ptr<QueueState>& queue, Instant due, Task task);
    bool runNext(Instant limit);

    mutable std::recursive_mutex m_mutex;
    Instant m_now;
    quint64 m_seq = 0;
    std::multimap<std::pair<Instant, quint64>, std::pair<std::shared_ptr<QueueState>, Task>> m_items;
    std::unique_ptr<Queue> m_main;
    QueueState* m_current = nullptr;
};

}  // namespace morvelle
