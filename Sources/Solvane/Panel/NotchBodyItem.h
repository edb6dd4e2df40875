#pragma once

#include "Solvane/Panel/NotchRootState.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickPaintedItem>

namespace morvelle {

// The notch body's layers above the backdrop, painted with QPainter (the rim's screen blend is a
// composition mode Qt Quick items lack). The item spans the body's frame plus `margin` on the left
// and right for the flares. It repaints only when the root state says the look changed.
class NotchBodyItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchBody)
    Q_PROPERTY(NotchRootState* rootState READ rootState WRITE setRootState NOTIFY rootStateChanged)
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit NotchBodyItem(QQuickItem* parent = nullptr);

    NotchRootState* rootState() const { return m_state; }
    void setRootState(NotchRootState* state);
    double margin() const { return m_margin; }
    void setMargin(double margin);
    // How many times the item painted (tests).
    int paintCount() const { return m_paintCount; }

    void paint(QPainter* painter) override;

signals:
    void rootStateChanged();
    void marginChanged();

private:
    QPointer<NotchRootState> m_state;
    QMetaObject::Connection m_connection;
    double m_margin = 12;
    int m_paintCount = 0;
};

}  // namespace morvelle
