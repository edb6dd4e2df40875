/*
 * Shows a backdrop behind the item, either through a host that owns a window blur layer or by
 * painting a flat fill when no layer can be made. The choice falls when the item first enters a
 * window and then stays. After that, value changes go through updateHost(), while geometry and
 * clip changes go through layoutHost(), which also runs before each frame.
 */
#include "Solvane/Panel/BackdropBlurView.h"

#include "Solvane/Panel/NotchShape.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>

namespace morvelle {

double BackdropBlurView::blurRadius(double translucency) {
    // At translucency 0.8 this is 28 - 12 · 0.5 = 22; below 0.6 the max() holds it at 28.
    return 28 - 12 * std::max(0.0, (translucency - 0.6) / 0.4);
}

void BackdropBlurView::apply(BackdropLayer& layer, double cornerRadius, double translucency) {
    layer.setCornerRadius(cornerRadius);
    BackdropSupport::setFilters(layer, blurRadius(translucency), saturation);
}

std::unique_ptr<BackdropHostView> BackdropBlurView::makeHost(double cornerRadius, double translucency,
                                                             BackdropHostView::LayerFactory makeLayer,
                                                             BackdropHostView::GenerationSource generation) {
    auto host = std::make_unique<BackdropHostView>(std::move(makeLayer), std::move(generation));
    // Made here rather than through rebuildBackdrop(), so a missing layer is noticed and the
    // caller gets no host at all.
    std::unique_ptr<BackdropLayer> layer = host->makeLayer();
    if (!layer) return nullptr;
    host->adopt(std::move(layer));
    // Marks the current generation as seen, so the next updateHost() does not rebuild a layer that
    // was just made.
    host->lastGeneration = host->currentGeneration();
    // Kept for later rebuilds, such as the one on entering a window; the layer at hand gets its
    // values from the direct call below.
    host->configure = [cornerRadius, translucency](BackdropLayer& l) { apply(l, cornerRadius, translucency); };
    apply(*host->backdrop, cornerRadius, translucency);
    return host;
}

void BackdropBlurView::updateHost(BackdropHostView& host, double cornerRadius, double translucency) {
    // Replaced before the possible rebuild, which runs it on the fresh layer; the old one would
    // bring back the previous values.
    host.configure = [cornerRadius, translucency](BackdropLayer& l) { apply(l, cornerRadius, translucency); };
    const int generation = host.currentGeneration();
    if (host.lastGeneration != generation) {
        host.lastGeneration = generation;
        host.rebuildBackdrop();
    }
    // A rebuild may have left no layer.
    if (host.backdrop) apply(*host.backdrop, cornerRadius, translucency);
}

BackdropBlurView::BackdropBlurView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

BackdropBlurView::~BackdropBlurView() {
    // QObject would drop the connection only after this class's members are gone, and layoutHost()
    // uses them.
    disconnect(m_frameConnection);
}

void BackdropBlurView::setCornerRadius(double radius) {
    if (radius == m_cornerRadius) return;
    m_cornerRadius = radius;
    valuesDidChange();
}

void BackdropBlurView::setTranslucency(double translucency) {
    if (translucency == m_translucency) return;
    m_translucency = translucency;
    valuesDidChange();
}

void BackdropBlurView::setClipsToNotchShape(bool clips) {
    if (clips == m_clipsToShape) return;
    m_clipsToShape = clips;
    emit clipChanged();
    update();
    layoutHost();
}

void BackdropBlurView::setClipBottomRadius(double radius) {
    if (radius == m_clipBottom) return;
    m_clipBottom = radius;
    emit clipChanged();
    // With a host nothing is painted, so only the outline passed to the host matters.
    if (!m_host) update();
    layoutHost();
}

void BackdropBlurView::setClipTopRadius(double radius) {
    if (radius == m_clipTop) return;
    m_clipTop = radius;
    emit clipChanged();
    // No repaint here: the painted outline takes a top radius of 0 whatever this value is.
    layoutHost();
}

void BackdropBlurView::valuesDidChange() {
    emit valuesChanged();
    if (m_host) updateHost(*m_host, m_cornerRadius, m_translucency);
}

void BackdropBlurView::make() {
    // Set even when no host results, so a later change of window does not try again.
    m_made = true;
    m_host = makeHost(m_cornerRadius, m_translucency);
    // Drawing only for the fallback: with the window manager's blur the view shows through.
    setFlag(ItemHasContents, !m_host);
    emit modeChanged();
}

void BackdropBlurView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // Also covers leaving a window, where data.window is null: the old window must stop
        // driving layoutHost().
        disconnect(m_frameConnection);
        m_window = data.window;
        if (data.window && !m_made) make();
        if (!m_host) return;
        // Set before didMoveToWindow(), whose rebuild places the fresh layer with this flag.
        m_host->setHidden(!isVisible());
        m_host->didMoveToWindow(data.window);
        if (data.window) {
            // Ancestors move this view without telling it: look again before each frame.
            m_frameConnection =
                connect(data.window, &QQuickWindow::afterAnimating, this, &BackdropBlurView::layoutHost);
            // The rebuilt layer carries the last known bounds, so it is placed at once instead of
            // at the next frame.
            layoutHost();
        }
    } else if (change == ItemVisibleHasChanged) {
        if (m_host) m_host->setHidden(!data.boolValue);
    }
}

void BackdropBlurView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    layoutHost();
}

QPainterPath BackdropBlurView::visibleArea() const {
    const QRectF bounds(0, 0, width(), height());
    QPainterPath area;
    if (!m_clipsToShape) {
        // Rounded as the window manager's blur is (the tour's card).
        area.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
        return area;
    }
    // Within its own frame the outline has no flares.
    return NotchShape{m_clipBottom, 0}.path(bounds);
}

void BackdropBlurView::layoutHost() {
    if (!m_host || !m_window) return;
    // The host works in window coordinates, unlike visibleArea(), which stays in the item's own;
    // the clip is therefore built over the mapped bounds.
    const QRectF bounds = mapRectToScene(QRectF(0, 0, width(), height()));
    std::optional<QPainterPath> clip;
    if (m_clipsToShape) clip = NotchShape{m_clipBottom, m_clipTop}.path(bounds);
    m_host->layout(bounds, clip);
}

void BackdropBlurView::paint(QPainter* painter) {
    if (m_host) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(visibleArea(), fallbackMaterial);
}

}  // namespace morvelle
