#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

namespace morvelle {

// Where the panel's open popups are: Qt 6.4 popups (menus, popovers, sheets, tool tips) live
// inside their window's overlay, so while one is open the panel must take the pointer over it
// too. rect is the union of the overlay's visible items in relativeTo's coordinates (empty when
// none is open). The overlay is the one of relativeTo's window, found when the window makes it.
//
//   PopupRegion { id: popups; relativeTo: root }
class PopupRegion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* relativeTo READ relativeTo WRITE setRelativeTo NOTIFY relativeToChanged)
    Q_PROPERTY(QRectF rect READ rect NOTIFY rectChanged)

public:
    explicit PopupRegion(QObject* parent = nullptr);
    ~PopupRegion() override;

    QQuickItem* overlay() const { return m_overlay; }
    QQuickItem* relativeTo() const { return m_relativeTo; }
    void setRelativeTo(QQuickItem* item);
    QRectF rect() const { return m_rect; }

signals:
    void relativeToChanged();
    void rectChanged();

private:
    void findWindow();
    void findOverlay();
    void setOverlay(QQuickItem* overlay);
    void watchChildren();
    void update();

    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickItem> m_relativeTo;
    QList<QMetaObject::Connection> m_childConnections;
    QMetaObject::Connection m_childrenConnection;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_contentConnection;
    QRectF m_rect;
};

}  // namespace morvelle
