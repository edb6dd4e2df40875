#pragma once

#include "Solvane/Panel/BackdropHostView.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

#include <functional>
#include <memory>

namespace morvelle {

// The blurred, saturated picture of whatever lies behind the window, under the notch body (and
// the welcome tour). Where the window manager blurs behind windows (KWin) the view asks it to
// over its own area, rounded by cornerRadius and cut to the notch outline it is clipped to, and
// draws nothing itself; elsewhere it draws the fallback material, a dark translucent fill in the
// same rounded (or notch) outline, on which translucency has no effect. Blur radius and saturation follow the
// translucency whatever the window manager can apply (KWin's blur has one strength of its own).
class BackdropBlurView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY valuesChanged)
    Q_PROPERTY(double translucency READ translucency WRITE setTranslucency NOTIFY valuesChanged)
    // The outline of the notch of these radii over the view's bounds clips the view.
    Q_PROPERTY(bool clipsToNotchShape READ clipsToNotchShape WRITE setClipsToNotchShape NOTIFY clipChanged)
    Q_PROPERTY(double clipBottomRadius READ clipBottomRadius WRITE setClipBottomRadius NOTIFY clipChanged)
    Q_PROPERTY(double clipTopRadius READ clipTopRadius WRITE setClipTopRadius NOTIFY clipChanged)
    Q_PROPERTY(bool usesWindowBlur READ usesWindowBlur NOTIFY modeChanged)

public:
    static constexpr double saturation = 1.7;
    static inline const QColor fallbackMaterial = QColor::fromRgbF(0.11f, 0.11f, 0.12f, 0.95f);

    // 28 up to translucency 0.6, falling linearly to 16 at 1; the translucency is not clamped.
    static double blurRadius(double translucency);
    // Corner radius and filters for these values; nothing about a layer animates.
    static void apply(BackdropLayer& layer, double cornerRadius, double translucency);
    // The host for new values, or none when the desktop has no backdrop layers (the fallback).
    static std::unique_ptr<BackdropHostView> makeHost(double cornerRadius, double translucency,
                                                      BackdropHostView::LayerFactory makeLayer = {},
                                                      BackdropHostView::GenerationSource generation = {});
    // Applies new values to a host, rebuilding its layer first when the pinned space was torn
    // down since it last looked.
    static void updateHost(BackdropHostView& host, double cornerRadius, double translucency);

    explicit BackdropBlurView(QQuickItem* parent = nullptr);
    ~BackdropBlurView() override;

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double translucency() const { return m_translucency; }
    void setTranslucency(double translucency);
    bool clipsToNotchShape() const { return m_clipsToShape; }
    void setClipsToNotchShape(bool clips);
    double clipBottomRadius() const { return m_clipBottom; }
    void setClipBottomRadius(double radius);
    double clipTopRadius() const { return m_clipTop; }
    void setClipTopRadius(double radius);
    bool usesWindowBlur() const { return m_host != nullptr; }
    BackdropHostView* host() const { return m_host.get(); }

    void paint(QPainter* painter) override;

signals:
    void valuesChanged();
    void clipChanged();
    void modeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void make();
    void valuesDidChange();
    void layoutHost();
    // Frame ∩ outline in the view's own coordinates.
    QPainterPath visibleArea() const;

    double m_cornerRadius = 0;
    double m_translucency = 0;
    bool m_clipsToShape = false;
    double m_clipBottom = 0;
    double m_clipTop = 0;
    bool m_made = false;
    std::unique_ptr<BackdropHostView> m_host;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
};

}  // namespace morvelle
