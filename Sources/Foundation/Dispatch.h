#pragma once

#include "Foundation/Clock.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace morvelle {

using Task = std::function<void()>;

// Handle of delayed or repeating work. Copies share one flag; cancelling is thread-safe and
// takes effect before the next run that has not started yet.
class Cancellable {
public:
    Cancellable() = default;
    static Cancellable make() {
        Cancellable c;
        c.m_flag = std::make_shared<std::atomic<bool>>(false);
        return c;
    }
    void cancel() const {
        if (m_flag) m_flag->store(true);
    }
    bool isCancelled() const { return !m_flag || m_flag->load(); }
    bool isValid() const { return m_flag != nullptr; }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

// A serial queue: tasks run one at a time in submission order, on the queue's own thread
// (the main queue: the main thread). Work posted with async() runs after the posting code returned.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual QString label() const = 0;
    virtual void async(Task task) = 0;
    virtual Cancellable asyncAfter(double seconds, Task task) = 0;
    // First run `first` seconds from now, then every `interval` seconds until cancelled.
    virtual Cancellable repeating(double first, double interval, Task task) = 0;
    // Runs the task on the queue and waits for it; runs it inline when called on the queue.
    virtual void sync(Task task) = 0;
    virtual bool isCurrent() const = 0;
};

// Time and queues of the process. Logic takes a Runtime& (usually Runtime::shared()); tests
// install a ManualRuntime so debounces and polls run in virtual time.
class Runtime : public Clock {
public:
    ~Runtime() override;
    virtual SerialQueue& main() = 0;
    // A new serial queue of its own.
    virtual std::shared_ptr<SerialQueue> makeSerialQueue(const QString& label) = 0;
    // Blocks the calling thread; a virtual runtime only moves its clock.
    virtual void sleep(double seconds) = 0;

    // The one process-wide queue with this label, made on first use.
    SerialQueue& namedQueue(const QString& label);

    static Runtime& shared();
    // Replaces the shared runtime (tests); nullptr restores the real one.
    static void setShared(Runtime* runtime);

private:
    std::mutex m_namedMutex;
    std::map<QString, std::shared_ptr<SerialQueue>> m_named;
};

// The real runtime: the main queue is Qt's main thread, other queues are threads with event loops.
class QtRuntime final : public Runtime {
public:
    QtRuntime();
    ~QtRuntime() override;
    Instant now() const override;
    SerialQueue& main() override;
    std::shared_ptr<SerialQueue> makeSerialQueue(const QString& label) override;
    void sleep(double seconds) override;
    static QtRuntime& instance();

private:
    std::unique_ptr<SerialQueue> m_main;
};

// Shortcut: run on the shared runtime's main queue after the posting code has returned.
inline void onMain(Task task) {
    Runtime::shared().main().async(std::move(task));
}

}  // namespace morvelle
