#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace morvelle {

// A soft shadow under a rounded rectangle, for windows and tiles that draw their own: the
// rectangle is the item's bounds inset by `spread` on every side and moved by `offsetY`, blurred
// by `blur` (about the radius of a Gaussian). Qt 6.4 Quick has no shadow effect of its own.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spread READ spread WRITE setSpread NOTIFY shadowChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shadowChanged)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY shadowChanged)
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY shadowChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    double spread() const { return m_spread; }
    void setSpread(double v);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double v);
    double blur() const { return m_blur; }
    void setBlur(double v);
    double offsetY() const { return m_offsetY; }
    void setOffsetY(double v);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);

    // The shadow's coverage (gray levels, 255 fully covered) over an image of `size` pixels: the
    // rounded rectangle `shape` blurred by three box passes of the blur's radius.
    static QImage render(const QSize& size, const QRectF& shape, double cornerRadius, double blur);

    void paint(QPainter* painter) override;

signals:
    void shadowChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();

    double m_spread = 0;
    double m_cornerRadius = 0;
    double m_blur = 0;
    double m_offsetY = 0;
    QColor m_color = QColor(0, 0, 0, 128);
    QImage m_cache;
};

}  // namespace morvelle
