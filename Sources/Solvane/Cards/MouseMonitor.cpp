#include "Solvane/Cards/MouseMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

namespace morvelle {

namespace {
int g_live = 0;
}  // namespace

MouseMonitor::MouseMonitor(QList<QEvent::Type> types, Handler handler)
    : m_types(std::move(types)), m_handler(std::move(handler)) {
    ++g_live;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

MouseMonitor::~MouseMonitor() {
    --g_live;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

int MouseMonitor::liveCount() {
    return g_live;
}

bool MouseMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (!m_types.contains(event->type()) || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    // A handler may end this monitor (a choice closes the menu): it runs from a copy.
    const Handler handler = m_handler;
    return handler(*static_cast<QMouseEvent*>(event), *window);
}

}  // namespace morvelle
