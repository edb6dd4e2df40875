#pragma once

#include "Solvane/Panel/BackdropLayer.h"

#include <QPainterPath>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace morvelle {

// Hosts one backdrop layer for a view and replaces it by a fresh one when asked: on every entry
// into a window and, through the view's update, after the pinned space was torn down.
class BackdropHostView {
public:
    using LayerFactory = std::function<std::unique_ptr<BackdropLayer>()>;
    using GenerationSource = std::function<int()>;

    // The pinned space's generation and the desktop's layers unless told otherwise.
    explicit BackdropHostView(LayerFactory makeLayer = {}, GenerationSource generation = {});

    std::unique_ptr<BackdropLayer> backdrop;
    int lastGeneration = -1;  // the generation last seen; -1: none yet, so the first update rebuilds
    std::function<void(BackdropLayer&)> configure;

    // Drops the layer and adds a fresh one (none when the desktop has none), configured.
    void rebuildBackdrop();
    // The view entered a window (rebuilds) or left it (takes the layer out).
    void didMoveToWindow(QWindow* window);
    // The view's bounds and the outline it is clipped to, both in window coordinates.
    void layout(const QRectF& bounds, const std::optional<QPainterPath>& clip);
    // The view drawn at opacity 0 asks for no blur.
    void setHidden(bool hidden);

    int currentGeneration() const;
    // A fresh layer from the host's factory (none when the desktop has none).
    std::unique_ptr<BackdropLayer> makeLayer() const { return m_makeLayer(); }
    // Adds a layer as the backdrop, in place of the current one.
    void adopt(std::unique_ptr<BackdropLayer> layer);

private:
    void place(BackdropLayer& layer) const;

    LayerFactory m_makeLayer;
    GenerationSource m_generation;
    QWindow* m_window = nullptr;
    QRectF m_bounds;
    std::optional<QPainterPath> m_clip;
    bool m_hidden = false;
};

}  // namespace morvelle
