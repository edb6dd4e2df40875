/*
 * Owns one backdrop layer and remembers the window, bounds, clip and hidden flag meant for it, so
 * that a replacement starts out with the same state. The owner's configure callback adds the
 * remaining settings after a rebuild. An empty factory or generation source falls back to the
 * desktop's layers and the pinned space.
 */
#include "Solvane/Panel/BackdropHostView.h"

#include "Solvane/Panel/PinnedSpace.h"

namespace morvelle {

BackdropHostView::BackdropHostView(LayerFactory makeLayer, GenerationSource generation)
    : m_makeLayer(makeLayer ? std::move(makeLayer) : LayerFactory(&BackdropSupport::makeBackdropLayer)),
      m_generation(generation ? std::move(generation) : GenerationSource(&PinnedSpace::generation)) {}

int BackdropHostView::currentGeneration() const {
    return m_generation();
}

void BackdropHostView::place(BackdropLayer& layer) const {
    layer.setMasksToBounds(true);
    layer.setFrame(m_bounds);
    layer.setClipPath(m_clip);
    layer.setHidden(m_hidden);
    // Joins the window last, with geometry, clip and visibility already set.
    layer.addToWindow(m_window);
}

void BackdropHostView::adopt(std::unique_ptr<BackdropLayer> layer) {
    if (backdrop) backdrop->removeFromWindow();
    backdrop = std::move(layer);
    if (backdrop) place(*backdrop);
}

void BackdropHostView::rebuildBackdrop() {
    if (backdrop) {
        backdrop->removeFromWindow();
        backdrop.reset();
    }
    std::unique_ptr<BackdropLayer> fresh = m_makeLayer();
    // The old layer is already gone, so a failing factory leaves the host empty until a later
    // rebuild succeeds.
    if (!fresh) return;
    backdrop = std::move(fresh);
    place(*backdrop);
    if (configure) configure(*backdrop);
}

void BackdropHostView::didMoveToWindow(QWindow* window) {
    m_window = window;
    if (window)
        rebuildBackdrop();
    else if (backdrop)
        backdrop->removeFromWindow();
}

void BackdropHostView::layout(const QRectF& bounds, const std::optional<QPainterPath>& clip) {
    // Remembered even without a layer, for place() to use on the next one.
    m_bounds = bounds;
    m_clip = clip;
    if (!backdrop) return;
    backdrop->setFrame(bounds);
    backdrop->setClipPath(clip);
}

void BackdropHostView::setHidden(bool hidden) {
    m_hidden = hidden;
    if (backdrop) backdrop->setHidden(hidden);
}

}  // namespace morvelle
