/*
 * Turns X events and logind's sleep signal into the desktop signals. The constructor looks up the
 * atoms, selects events on the root window and installs the filter last, when the values it
 * compares against are in place. From then on X events reaching Qt pass through the filter, which
 * emits on its owner and returns false so that Qt still handles them. Waking takes a separate path
 * over the system bus.
 */
#include "Platform/Desktop/DesktopEvents.h"

#include "Platform/Screens/Screens.h"
#include "Platform/Window/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <atomic>
#include <cstring>

namespace morvelle::platform {

namespace {
std::atomic<DesktopEvents*> g_shared{nullptr};

}  // namespace

struct X11DesktopEvents::Impl final : QAbstractNativeEventFilter {
    X11DesktopEvents* owner = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    // Zero means raw presses are not watched; the filter then skips generic events.
    uint8_t xinputOpcode = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks events another client sent by request; clearing it lets them match
        // too, so 0x9C becomes 0x1C, a property change.
        const uint8_t kind = ev->response_type & ~0x80;
        if (kind == XCB_PROPERTY_NOTIFY) {
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
            // Property changes of other windows come through the same connection; only the root's
            // describe the desktop.
            if (p->window != root) return false;
            if (p->atom == activeWindow)
                emit owner->applicationActivated();
            else if (p->atom == currentDesktop)
                emit owner->activeSpaceChanged();
        } else if (kind == XCB_GE_GENERIC && xinputOpcode) {
            auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(ev);
            // Extensions share the generic event type, so both the opcode and the event's own type
            // must match.
            if (ge->extension != xinputOpcode || ge->event_type != XCB_INPUT_RAW_BUTTON_PRESS) return false;
            auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(ev);
            if (raw->detail != 1 && raw->detail != 3) return false;  // left and right only
            // A raw press carries no pointer position, so it is asked for now, when the event is
            // handled.
            const QPointF p = Screens::shared().pointerLocation();
            if (owner->isOwnClick && owner->isOwnClick(p)) return false;
            emit owner->otherApplicationMouseDown();
        }
        return false;
    }
};

DesktopEvents& DesktopEvents::shared() {
    if (DesktopEvents* e = g_shared.load()) return *e;
    static X11DesktopEvents* x11 = new X11DesktopEvents(qApp);
    return *x11;
}

void DesktopEvents::setShared(DesktopEvents* events) {
    g_shared.store(events);
}

X11DesktopEvents::X11DesktopEvents(QObject* parent) : DesktopEvents(parent), m_impl(new Impl) {
    m_impl->owner = this;
    // Subscribed before the X connection is checked, so didWake works without one.
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    xcb_connection_t* c = x11::connection();
    if (!c) return;
    m_impl->connection = c;
    m_impl->root = x11::rootOf(c);
    m_impl->activeWindow = x11::atom(c, "_NET_ACTIVE_WINDOW");
    m_impl->currentDesktop = x11::atom(c, "_NET_CURRENT_DESKTOP");

    // Add property changes to whatever this client already selects on the root window.
    if (auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_impl->root), nullptr)) {
        // Setting the mask replaces this client's earlier one; without the old bits, events
        // already selected on the root would stop coming.
        const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_impl->root, XCB_CW_EVENT_MASK, &mask);
        free(attrs);
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (ext && ext->present) {
        // Qt has already agreed on XInput 2.2 or later over this connection, and the server refuses
        // a lower version from the same client: without this the press watch never started.
        auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 4), nullptr);
        if (version && version->major_version >= 2) {
            m_impl->xinputOpcode = ext->major_opcode;
            // The request reads the mask words directly after the header, whose length of 1 counts
            // 32-bit words.
            struct {
                xcb_input_event_mask_t head;
                uint32_t mask;
            } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
            xcb_input_xi_select_events(c, m_impl->root, 1, &selection.head);
        }
        free(version);
    }
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(m_impl);
}

X11DesktopEvents::~X11DesktopEvents() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(m_impl);
    delete m_impl;
}

// logind sends true before sleep and false after resuming; only the latter is a wake.
void X11DesktopEvents::onPrepareForSleep(bool sleeping) {
    if (!sleeping) emit didWake();
}

}  // namespace morvelle::platform
