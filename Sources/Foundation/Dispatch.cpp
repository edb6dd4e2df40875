/*
 * Runs tasks on serial queues built from Qt event loops and keeps the process-wide runtime that
 * hands those queues out. A queue posts to a context object, and the event loop of that object's
 * thread runs the task, so posted work waits until that loop turns. Timed work first hops to the
 * same thread and starts its timers there. The shared runtime is one atomic pointer; while it is
 * null, the Qt runtime takes its place.
 */
#include "Foundation/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace morvelle {

namespace {
std::atomic<Runtime*> g_shared{nullptr};

// Rounds to the nearest millisecond: 0.0126 s becomes 12.6 + 0.5 = 13.1, cut to 13. Zero and
// negative times give 0.
int toMsec(double seconds) {
    return seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
}

// A queue whose tasks run as events of one QObject's thread.
class ThreadQueue final : public SerialQueue {
public:
    ThreadQueue(QString label, QObject* context, QThread* ownThread)
        : m_label(std::move(label)), m_context(context), m_thread(ownThread) {}

    ~ThreadQueue() override {
        // The main queue has no thread of its own and its context is the application object, so
        // there is nothing to stop or delete.
        if (!m_thread) return;
        // Let already submitted work finish (store writes must not be lost at exit).
        if (m_thread->isRunning() && QThread::currentThread() != m_thread)
            QMetaObject::invokeMethod(
                m_context, [] {}, Qt::BlockingQueuedConnection);
        // The empty blocking task has run after everything posted before it, so quit() cuts none
        // of that off; delays still counting down are not waited for. The context goes only after
        // wait().
        m_thread->quit();
        m_thread->wait();
        delete m_context;
        delete m_thread;
    }

    QString label() const override { return m_label; }

    void async(Task task) override { QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection); }

    Cancellable asyncAfter(double seconds, Task task) override {
        Cancellable handle = Cancellable::make();
        QObject* ctx = m_context;
        const int ms = toMsec(seconds);
        // The delay counts from when this event runs, so a busy queue lengthens it. The handle is
        // checked here and again when the timer fires.
        QMetaObject::invokeMethod(
            ctx,
            [ctx, ms, handle, task = std::move(task)]() mutable {
                if (handle.isCancelled()) return;
                QTimer::singleShot(ms, Qt::PreciseTimer, ctx, [handle, task = std::move(task)] {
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
        // At least 1 ms, because a QTimer with interval 0 fires on every turn of the event loop.
        const int everyMs = std::max(1, toMsec(interval));
        // The first run and the timer share one task object, so state it holds carries over from
        // run to run.
        auto shared = std::make_shared<Task>(std::move(task));
        QMetaObject::invokeMethod(
            ctx,
            [ctx, firstMs, everyMs, handle, shared] {
                QTimer::singleShot(firstMs, Qt::PreciseTimer, ctx, [ctx, everyMs, handle, shared] {
                    if (handle.isCancelled()) return;
                    (*shared)();
                    // Made after the first run returns: with first 1 s, interval 5 s and a 2 s
                    // task, the second run comes at about 8 s.
                    auto* timer = new QTimer(ctx);
                    timer->setTimerType(Qt::PreciseTimer);
                    timer->setInterval(everyMs);
                    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, shared] {
                        if (handle.isCancelled()) {
                            timer->stop();
                            // The timer is still emitting its own signal here, so it is deleted
                            // later, from the event loop.
                            timer->deleteLater();
                            return;
                        }
                        (*shared)();
                    });
                    if (!handle.isCancelled())
                        timer->start();
                    else
                        timer->deleteLater();
                });
            },
            Qt::QueuedConnection);
        return handle;
    }

    void sync(Task task) override {
        // A blocking call to the queue's own thread would wait for itself for ever.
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

// A runtime that goes away never stays the shared one.
Runtime::~Runtime() {
    // Clears the pointer only if it still names this runtime; another one installed since stays.
    Runtime* self = this;
    g_shared.compare_exchange_strong(self, nullptr);
}

SerialQueue& Runtime::namedQueue(const QString& label) {
    // Held while the queue is made, so two threads asking for one label get the same queue.
    std::lock_guard lock(m_namedMutex);
    auto& slot = m_named[label];
    if (!slot) slot = makeSerialQueue(label);
    return *slot;
}

Runtime& Runtime::shared() {
    Runtime* r = g_shared.load();
    return r ? *r : QtRuntime::instance();
}

void Runtime::setShared(Runtime* runtime) {
    g_shared.store(runtime);
}

// ---- QtRuntime

QtRuntime::QtRuntime() = default;
QtRuntime::~QtRuntime() = default;

QtRuntime& QtRuntime::instance() {
    static QtRuntime runtime;
    return runtime;
}

Instant QtRuntime::now() const {
    return SystemClock::instance().now();
}

SerialQueue& QtRuntime::main() {
    if (!m_main) m_main = std::make_unique<ThreadQueue>(QStringLiteral("main"), QCoreApplication::instance(), nullptr);
    return *m_main;
}

std::shared_ptr<SerialQueue> QtRuntime::makeSerialQueue(const QString& label) {
    auto* thread = new QThread;
    thread->setObjectName(label);
    auto* context = new QObject;
    // Moved before the thread starts, so tasks posted to the context run on the new thread.
    context->moveToThread(thread);
    thread->start();
    return std::make_shared<ThreadQueue>(label, context, thread);
}

void QtRuntime::sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace morvelle
