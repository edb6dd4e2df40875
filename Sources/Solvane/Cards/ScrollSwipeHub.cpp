/*
 * Filters the application's wheel events and offers them to registered handlers before the window
 * sees them. eventFilter() picks the wheel events of marked windows, dispatchWheel() has the
 * synthesizer turn each into phased samples, and dispatch() asks the handlers in list order until
 * one accepts. The synthesizer can also send an end sample by itself, which enters at dispatch()
 * with no wheel event behind it.
 */
#include "Solvane/Cards/ScrollSwipeHub.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace morvelle {

namespace {
constexpr const char* kSwipeWindowProperty = "morvelleSwipeWindow";
}

ScrollSwipeHub::ScrollSwipeHub(QObject* parent)
    : QObject(parent), m_synthesizer([this](const ScrollSample& end) { dispatch(end); }) {}

ScrollSwipeHub::ScrollSwipeHub(Runtime& runtime, QObject* parent)
    : QObject(parent), m_synthesizer(runtime, [this](const ScrollSample& end) { dispatch(end); }) {}

ScrollSwipeHub::~ScrollSwipeHub() = default;

ScrollSwipeHub& ScrollSwipeHub::shared() {
    // Never deleted, so objects destroyed late in shutdown can still unregister.
    static ScrollSwipeHub* hub = new ScrollSwipeHub();
    return *hub;
}

void ScrollSwipeHub::ensureMonitor() {
    if (m_monitorInstalled) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;  // tried again at the next call
    app->installEventFilter(this);
    m_monitorInstalled = true;
}

QUuid ScrollSwipeHub::registerHandler(Handle handle) {
    ensureMonitor();
    const QUuid token = QUuid::createUuid();
    handlers.insert(handlers.begin(), {token, std::move(handle)});
    return token;
}

void ScrollSwipeHub::unregister(const std::optional<QUuid>& token) {
    if (!token) return;
    std::erase_if(handlers, [&](const auto& pair) { return pair.first == *token; });
}

bool ScrollSwipeHub::dispatch(const ScrollSample& sample) {
    // A handler may register or unregister during the call; the copy keeps the loop valid. A
    // handler removed during this pass can therefore still be called once.
    const Handlers snapshot = handlers;
    for (const auto& [token, handle] : snapshot)
        if (handle && handle(sample)) return true;
    return false;
}

bool ScrollSwipeHub::dispatchWheel(const platform::ScrollPhaseSynthesizer::Input& input) {
    bool swallowed = false;
    // There is no early exit, because handlers that keep a phase state need the later samples too.
    // An event that yields no samples is not swallowed.
    for (const ScrollSample& sample : m_synthesizer.feed(input)) swallowed = dispatch(sample);
    return swallowed;
}

void ScrollSwipeHub::markSwipeWindow(QWindow* window) {
    if (window) window->setProperty(kSwipeWindowProperty, true);
}

bool ScrollSwipeHub::isSwipeWindow(const QObject* object) {
    return object && object->isWindowType() && object->property(kSwipeWindowProperty).toBool();
}

bool ScrollSwipeHub::eventFilter(QObject* watched, QEvent* event) {
    // A wheel event reaches the window first and its items after: take it at the window.
    if (event->type() != QEvent::Wheel || !isSwipeWindow(watched)) return false;
    return dispatchWheel(platform::ScrollPhaseSynthesizer::inputOf(*static_cast<QWheelEvent*>(event)));
}

}  // namespace morvelle
