#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace morvelle {

// The notch outline as a small filled mark (the tour's header tile). The outline fills the item
// less topRadius on each side, where its top corners flare out.
class NotchMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)

public:
    explicit NotchMark(QQuickItem* parent = nullptr);

    double bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(double radius);
    double topRadius() const { return m_topRadius; }
    void setTopRadius(double radius);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void shapeChanged();

private:
    double m_bottomRadius = 0;
    double m_topRadius = 0;
    QColor m_color = Qt::black;
};

}  // namespace morvelle
