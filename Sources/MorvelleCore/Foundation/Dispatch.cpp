/*
 * Provides serial task queues and a clock in two forms behind one Runtime interface. The Qt form
 * posts tasks to the event loop of a thread and uses real time. The manual form keeps tasks in a
 * list ordered by due time and runs them on the caller's thread only when told to, moving its own
 * clock along. Runtime::shared() hands out an installed runtime or else the Qt one, so code that
 * takes its time and queues from there can run under either.
 */
#include "Foundation/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace morvelle {

namespace {
// Not owned; null means that the Qt runtime is used.
std::atomic<Runtime*> g_shared{nullptr};

// Rounds to the nearest millisecond, so 0.0004 seconds becomes 0. Zero and negative delays also
// give 0.
int toMsec(double seconds) { return seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5); }

// A queue whose tasks run as events of one QObject's thread.
class ThreadQueue final : public SerialQueue {
public:
    // Without a thread of its own the queue only borrows the context, and the destructor leaves it
    // alone.
    ThreadQueue(QString label, QObject* context, QThread* ownThread)
        : m_label(std::move(label)), m_context(context), m_thread(ownThread) {}

    ~ThreadQueue() override {
        if (!m_thread) return;
        // Let already submitted work finish (store writes must not be lost at exit).
        if (m_thread->isRunning() && QThread::currentThread() != m_thread)
            QMetaObject::invokeMethod(m_context, [] {}, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        // Deleted only after wait(), when the thread can no longer be running one of its events.
        delete m_context;
        delete m_thread;
    }

    QString label() const override { return m_label; }

    void async(Task task) override {
        QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
    }

    Cancellable asyncAfter(double seconds, Task task) override {
        Cancellable handle = Cancellable::make();
        QObject* ctx = m_context;
        const int ms = toMsec(seconds);
        // The timer has to be started on the context's thread, whose event loop drives it. The
        // delay therefore counts from when this event runs, not from the call.
        QMetaObject::invokeMethod(
            ctx,
            [ctx, ms, handle, task = std::move(task)]() mutable {
                if (handle.isCancelled()) return;
                QTimer::singleShot(ms, Qt::PreciseTimer, ctx, [handle, task = std::move(task)] {
                    // Checked again here because the handle may be cancelled while the timer is
                    // running.
                    if (!handle.isCancelled()) task();
                });
            },
            Qt::QueuedConnection);
        return handle;
    }

    Cancellable repeating(double first, double interval, Task task) override {
        Cancellable handle = Cancellable::make();
        QObject* ctx = m_context;
        const int firstMs = toMsec(first);
        // At least 1 ms, since a Qt timer with interval 0 fires on each pass of the event loop.
        const int everyMs = std::max(1, toMsec(interval));
        // The nested lambdas share one task object, so state it keeps carries over from the first
        // run to the later ones.
        auto shared = std::make_shared<Task>(std::move(task));
        QMetaObject::invokeMethod(
            ctx,
            [ctx, firstMs, everyMs, handle, shared] {
                QTimer::singleShot(firstMs, Qt::PreciseTimer, ctx, [ctx, everyMs, handle, shared] {
                    if (handle.isCancelled()) return;
                    (*shared)();
                    // Created after the first run, so the first delay may differ from the
                    // interval, which counts from the end of that run.
                    auto* timer = new QTimer(ctx);
                    timer->setTimerType(Qt::PreciseTimer);
                    timer->setInterval(everyMs);
                    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, shared] {
                        // Cancelling does not stop the timer at once; it notices on its next tick
                        // and removes itself there. Until then it belongs to the context and is
                        // deleted with it.
                        if (handle.isCancelled()) {
                            timer->stop();
                            timer->deleteLater();
                            return;
                        }
                        (*shared)();
                    });
                    // The task may have cancelled its own handle during the first run.
                    if (!handle.isCancelled()) timer->start();
                    else timer->deleteLater();
                });
            },
            Qt::QueuedConnection);
        return handle;
    }

    void sync(Task task) override {
        // A blocking call to the current thread would wait for itself, so the task runs directly.
        if (isCurrent()) {
            task();
            return;
        }
        QMetaObject::invokeMethod(m_context, std::move(task), Qt::BlockingQueuedConnection);
    }

    bool isCurrent() const override { return QThread::currentThread() == m_context->thread(); }

private:
    QString m_label;
    QObject* m_context;
    QThread* m_thread;  // owned; null for the main queue
};

}  // namespace

Runtime::~Runtime() = default;

SerialQueue& Runtime::namedQueue(const QString& label) {
    // The lock is held while the queue is created, so two threads asking for a new label get the
    // same queue.
    std::lock_guard lock(m_namedMutex);
    auto& slot = m_named[label];
    if (!slot) slot = makeSerialQueue(label);
    return *slot;
}

Runtime& Runtime::shared() {
    Runtime* r = g_shared.load();
    return r ? *r : QtRuntime::instance();
}

void Runtime::setShared(Runtime* runtime) { g_shared.store(runtime); }

// ---- QtRuntime

QtRuntime::QtRuntime() = default;
QtRuntime::~QtRuntime() = default;

QtRuntime& QtRuntime::instance() {
    static QtRuntime runtime;
    return runtime;
}

Instant QtRuntime::now() const { return SystemClock::instance().now(); }

SerialQueue& QtRuntime::main() {
    // Made on first use because it needs the QCoreApplication, which must exist by then. The null
    // thread marks the context as borrowed.
    if (!m_main) m_main = std::make_unique<ThreadQueue>(QStringLiteral("main"), QCoreApplication::instance(), nullptr);
    return *m_main;
}

std::shared_ptr<SerialQueue> QtRuntime::makeSerialQueue(const QString& label) {
    auto* thread = new QThread;
    thread->setObjectName(label);
    auto* context = new QObject;
    // The context must belong to the new thread, since events for it run in the thread it lives
    // in.
    context->moveToThread(thread);
    thread->start();
    return std::make_shared<ThreadQueue>(label, context, thread);
}

void QtRuntime::sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// ---- ManualRuntime

class ManualRuntime::Queue final : public SerialQueue {
public:
    Queue(ManualRuntime& runtime, QString label) : m_runtime(runtime), m_state(std::make_shared<QueueState>()) {
        m_state->label = std::move(label);
    }
    // Posted items share this state and can outlast the queue; runNext() reads the flag and skips
    // them.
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
        // The smallest interval keeps the due time moving. With 0, runUntilIdle() would find the
        // next run due at the same instant and never finish.
        schedule(m_runtime.now() + std::max(0.0, first), std::max(1e-6, interval), handle, shared);
        return handle;
    }

    void sync(Task task) override {
        // Runs at once, ahead of posted tasks. The previous queue is restored so that isCurrent()
        // is right again after nested calls.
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
            // The next run counts from the planned time, not from the clock, so runs do not drift:
            // from 0, with first and interval 2, advance(7) runs at 2, 4 and 6.
            if (!handle.isCancelled()) schedule(due + interval, interval, handle, task);
        });
    }

    ManualRuntime& m_runtime;
    std::shared_ptr<QueueState> m_state;
};

ManualRuntime::ManualRuntime(Instant start) : m_now(start), m_main(std::make_unique<Queue>(*this, QStringLiteral("main"))) {}

ManualRuntime::~ManualRuntime() {
    // Keeps shared() from returning a destroyed object, but leaves another runtime alone that was
    // installed since.
    if (g_shared.load() == this) setShared(nullptr);
}

Instant ManualRuntime::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualRuntime::setNow(Instant t) {
    std::lock_guard lock(m_mutex);
    // Only the clock moves, in either direction; tasks that become due wait for the next run call.
    m_now = t;
}

SerialQueue& ManualRuntime::main() { return *m_main; }

std::shared_ptr<SerialQueue> ManualRuntime::makeSerialQueue(const QString& label) {
    return std::make_shared<Queue>(*this, label);
}

void ManualRuntime::sleep(double seconds) {
    {
        std::lock_guard lock(m_mutex);
        m_now += std::max(0.0, seconds);
    }
    // Called without the lock, so the handler can read the clock or post tasks.
    if (onSleep) onSleep(seconds);
}

void ManualRuntime::post(const std::shared_ptr<QueueState>& queue, Instant due, Task task) {
    std::lock_guard lock(m_mutex);
    // The running number breaks ties: tasks due at the same time run in the order they were
    // posted, across all queues.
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
        // An overdue task does not turn the clock back: due at 3 with the clock at 5, it runs at
        // 5.
        m_now = std::max(m_now, it->first.first);
        queue = std::move(it->second.first);
        task = std::move(it->second.second);
        m_items.erase(it);
    }
    // Reports true although nothing ran, because an item was taken and the caller's loop must go
    // on to the next. The task itself runs outside the lock, as it may post more.
    if (!queue->alive) return true;
    QueueState* previous = m_current;
    m_current = queue.get();
    task();
    m_current = previous;
    return true;
}

void ManualRuntime::runUntilIdle() {
    // Includes tasks that the running ones post for the same instant; later ones stay in the list.
    while (runNext(now())) {
    }
}

void ManualRuntime::advance(double seconds) {
    // Fixed before the first task runs. A task due 3 seconds into advance(5) sees the clock at 3,
    // and afterwards it stands at 5, or later if a task slept past that.
    const Instant target = now() + seconds;
    while (runNext(target)) {
    }
    setNow(std::max(now(), target));
}

size_t ManualRuntime::pendingCount() const {
    std::lock_guard lock(m_mutex);
    // Cancelled tasks and those of destroyed queues count too until their due time takes them out.
    return m_items.size();
}

}  // namespace morvelle
