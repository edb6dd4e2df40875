#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Input/ScrollPhaseSynthesizer.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWindow;

namespace morvelle {

using platform::ScrollSample;

// The one watcher of the application's scroll-wheel events, ahead of the views: the swipe
// handlers (the brief's bullets, the todo rows) see each event first, newest registration first,
// and the first that accepts it swallows it. Only events of windows marked as swipe windows (the
// notch panel) are offered. Scrolling gets its gesture phases from the platform's synthesizer.
// Main thread only.
class ScrollSwipeHub : public QObject {
    Q_OBJECT
public:
    // Returns true to swallow the sample.
    using Handle = std::function<bool(const ScrollSample&)>;
    using Handlers = std::vector<std::pair<QUuid, Handle>>;

    // Times the gestures' quiet gaps on the shared runtime of the moment.
    explicit ScrollSwipeHub(QObject* parent = nullptr);
    explicit ScrollSwipeHub(Runtime& runtime, QObject* parent = nullptr);
    ~ScrollSwipeHub() override;
    static ScrollSwipeHub& shared();

    // Installs the application event filter once; later calls do nothing.
    void ensureMonitor();
    bool hasMonitor() const { return m_monitorInstalled; }
    // Read and written by the clients: index 0 is asked first.
    Handlers handlers;
    // Registers at the front and returns the token to unregister with.
    QUuid registerHandler(Handle handle);
    // Removes every pair with this token; none, or an unknown token, changes nothing.
    void unregister(const std::optional<QUuid>& token);

    // Offers one sample to a snapshot of the handlers; true when one swallowed it.
    bool dispatch(const ScrollSample& sample);
    // Offers the samples of one wheel event; it is swallowed when its last sample is.
    bool dispatchWheel(const platform::ScrollPhaseSynthesizer::Input& input);

    // Marks a window whose wheel events the handlers may take.
    static void markSwipeWindow(QWindow* window);
    static bool isSwipeWindow(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::ScrollPhaseSynthesizer m_synthesizer;
    bool m_monitorInstalled = false;
};

}  // namespace morvelle
