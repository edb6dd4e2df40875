#pragma once

#include "Solvane/Panel/NotchController.h"
#include "Solvane/Panel/NotchMetrics.h"

#include <QQuickView>
#include <QVariantMap>

namespace morvelle {

// The borderless panel that hangs from the top centre of the screen and hosts NotchRootView.
// One fixed size for its life; the root view draws the closed shape or the open card inside it.
// Only the drawn body takes pointer input: the rest of the panel lets clicks through.
class NotchPanel final : public QQuickView, public NotchPanelWindow {
    Q_OBJECT
public:
    static constexpr int kCollectionBehavior = 337;  // every desktop, stationary, out of cycling

    // rootProperties are handed to NotchRootView as its initial properties.
    NotchPanel(const NotchMetrics& metrics, QQmlEngine* engine, const QVariantMap& rootProperties);
    ~NotchPanel() override;

    long windowNumber() const override { return static_cast<long>(const_cast<NotchPanel*>(this)->winId()); }
    void setCollectionBehavior(int behavior) override { m_collectionBehavior = behavior; }
    int collectionBehavior() const { return m_collectionBehavior; }

    QRectF frame() const override { return m_frame; }
    QRectF bodyFrame() const override;
    bool isVisible() const override { return QQuickView::isVisible(); }
    bool isOnScreen() const override;
    void orderFrontRegardless() override;
    void makeKey() override;
    void close() override;

    // The drawn body in panel coordinates (y down): the only part that takes the pointer.
    void setInteractiveRect(const QRectF& rect);

private slots:
    void onBodyRectChanged();

private:
    QRectF m_frame;  // y-up global
    int m_collectionBehavior = kCollectionBehavior;
    QRect m_shape;
};

}  // namespace morvelle
