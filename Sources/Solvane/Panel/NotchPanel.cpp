/*
 * Builds the window that hosts the notch and limits its pointer input to the drawn body. The
 * constructor fixes the geometry, loads the root view and then follows its bodyRect, which is
 * clipped to the window and passed on as the input shape. The stored frame is y up while the
 * window and the shape are y down, so the constructor and bodyFrame convert between them.
 */
#include "Solvane/Panel/NotchPanel.h"

#include "Platform/Screens/Screens.h"
#include "Platform/Window/PanelWindowState.h"
#include "Solvane/Cards/ScrollSwipeHub.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QScreen>

namespace morvelle {

NotchPanel::NotchPanel(const NotchMetrics& metrics, QQmlEngine* engine, const QVariantMap& rootProperties)
    : QQuickView(engine, nullptr), m_frame(metrics.panelFrame()) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::NoDropShadowWindowHint);
    setColor(Qt::transparent);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(QStringLiteral("Morvelle"));
    ScrollSwipeHub::markSwipeWindow(this);
    const QRectF yDown = platform::yUpToYDown(m_frame, platform::Screens::shared().primaryHeight());
    setGeometry(yDown.toRect());
    setMinimumSize(yDown.size().toSize());
    setMaximumSize(yDown.size().toSize());
    // Has to come before setSource, which creates the root object from these properties.
    setInitialProperties(rootProperties);
    setSource(QUrl(QStringLiteral("qrc:/Solvane/Panel/NotchRootView.qml")));
    create();
    platform::panelwindow::setStickyAbove(this);
    // Nothing takes the pointer until the root view reports its body.
    platform::panelwindow::setShape(this, QRegion());
    if (QQuickItem* root = rootObject()) {
        QQmlProperty body(root, QStringLiteral("bodyRect"));
        if (body.isValid()) {
            body.connectNotifySignal(this, SLOT(onBodyRectChanged()));
            // The notify signal covers later changes only, so the rectangle the view already has
            // is read once here.
            onBodyRectChanged();
        }
    }
}

NotchPanel::~NotchPanel() = default;

bool NotchPanel::isOnScreen() const {
    const QScreen* s = screen();
    return s && s->geometry().intersects(geometry());
}

void NotchPanel::orderFrontRegardless() {
    if (!QQuickView::isVisible()) {
        show();
        platform::panelwindow::setStickyAbove(this);
        platform::panelwindow::setShape(this, m_shape.isEmpty() ? QRegion() : QRegion(m_shape));
    }
    raise();
}

void NotchPanel::makeKey() {
    // The window is created refusing focus, so the flag is cleared before activation is requested.
    setFlag(Qt::WindowDoesNotAcceptFocus, false);
    requestActivate();
}

void NotchPanel::close() {
    hide();
    QQuickView::close();
}

QRectF NotchPanel::bodyFrame() const {
    if (m_shape.isEmpty()) return {};
    // The input shape hangs from the frame's top edge, y down; the frame is y up.
    const double top = m_frame.y() + m_frame.height();
    // With the frame's top at 1000, a shape at y 0 and 32 high gives a rectangle from y 968 up to
    // 1000.
    return QRectF(m_frame.x() + m_shape.x(), top - m_shape.y() - m_shape.height(), m_shape.width(), m_shape.height());
}

void NotchPanel::setInteractiveRect(const QRectF& rect) {
    // toAlignedRect rounds outwards, so a partly covered pixel still takes input: x 10.4 with
    // width 20.2 becomes 10 to 31.
    const QRect shape = rect.toAlignedRect().intersected(QRect(QPoint(0, 0), size()));
    if (shape == m_shape) return;
    m_shape = shape;
    platform::panelwindow::setShape(this, m_shape.isEmpty() ? QRegion() : QRegion(m_shape));
}

void NotchPanel::onBodyRectChanged() {
    if (QQuickItem* root = rootObject()) setInteractiveRect(root->property("bodyRect").toRectF());
}

}  // namespace morvelle
