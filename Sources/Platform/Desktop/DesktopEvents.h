#pragma once

#include <QObject>
#include <QRectF>

#include <functional>

namespace morvelle::platform {

// What the notch shell watches on the desktop besides the pointer. Signals are emitted on the
// main thread, inside the event's own delivery: receivers queue their work.
class DesktopEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Where this process's own windows take clicks (y-up global points); a press there is ours.
    std::function<bool(const QPointF&)> isOwnClick;

    static DesktopEvents& shared();
    static void setShared(DesktopEvents* events);

signals:
    // A left or right button press that went to another program.
    void otherApplicationMouseDown();
    // Some application (this one included) became the active one.
    void applicationActivated();
    // The current desktop changed.
    void activeSpaceChanged();
    // The machine woke from sleep.
    void didWake();
};

// X11 and the system bus: XInput2 raw button presses on the root window, _NET_ACTIVE_WINDOW and
// _NET_CURRENT_DESKTOP property changes, and logind's PrepareForSleep(false).
class X11DesktopEvents final : public DesktopEvents {
    Q_OBJECT
public:
    explicit X11DesktopEvents(QObject* parent = nullptr);
    ~X11DesktopEvents() override;

    struct Impl;

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    Impl* m_impl;
};

}  // namespace morvelle::platform
