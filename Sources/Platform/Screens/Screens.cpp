/*
 * Reads the screens and the pointer from Qt and flips their y-down coordinates around the primary
 * screen's height. Nothing is cached: each query asks Qt again. Qt's separate change signals are
 * all relayed as screensChanged, which carries no details, so a listener reads the screens afresh.
 */
#include "Platform/Screens/Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<Screens*> g_shared{nullptr};
}

QRectF yDownToYUp(const QRectF& r, double primaryHeight) {
    // The bottom edge becomes the minimum y, so the height is subtracted too: with a primary
    // height of 1080, y 100 and height 200 give y 780. The flip is its own inverse, hence the same
    // formula in both directions.
    return QRectF(r.x(), primaryHeight - (r.y() + r.height()), r.width(), r.height());
}
QRectF yUpToYDown(const QRectF& r, double primaryHeight) {
    return QRectF(r.x(), primaryHeight - (r.y() + r.height()), r.width(), r.height());
}
QPointF yDownToYUp(const QPointF& p, double primaryHeight) { return QPointF(p.x(), primaryHeight - p.y()); }
QPointF yUpToYDown(const QPointF& p, double primaryHeight) { return QPointF(p.x(), primaryHeight - p.y()); }

Screens& Screens::shared() {
    if (Screens* s = g_shared.load()) return *s;
    static QtScreens* qt = new QtScreens(qApp);
    return *qt;
}

void Screens::setShared(Screens* screens) { g_shared.store(screens); }

QtScreens::QtScreens(QObject* parent) : Screens(parent) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there is nothing to watch, and screens() and mainScreen() report
    // nothing.
    if (!app) return;
    auto watch = [this](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, &Screens::screensChanged);
        connect(s, &QScreen::availableGeometryChanged, this, &Screens::screensChanged);
    };
    for (QScreen* s : QGuiApplication::screens()) watch(s);
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* s) {
        // A screen plugged in later needs its own geometry connections, or its later changes would
        // go unnoticed.
        watch(s);
        emit screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &Screens::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &Screens::screensChanged);
}

double QtScreens::primaryHeight() const {
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0;
}

QList<ScreenInfo> QtScreens::screens() const {
    QList<ScreenInfo> out;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return out;
    const double h = primaryHeight();
    for (QScreen* s : QGuiApplication::screens()) {
        ScreenInfo info;
        info.name = s->name();
        info.frame = yDownToYUp(QRectF(s->geometry()), h);
        // An invalid rectangle leaves workArea absent, so callers can tell "unknown" from a real
        // area.
        if (const QRect available = s->availableGeometry(); available.isValid())
            info.workArea = yDownToYUp(QRectF(available), h);
        out.append(info);
    }
    return out;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    // Looked up in screens() by name, so the result carries the same converted frame and work area
    // as the list.
    for (const ScreenInfo& info : screens())
        if (info.name == primary->name()) return info;
    return std::nullopt;
}

QPointF QtScreens::pointerLocation() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return yDownToYUp(QPointF(QCursor::pos()), primaryHeight());
}

}  // namespace morvelle::platform
