/*
 * Turns the backdrop layers placed in a window into one blur region. A shared map lists the layers
 * by window, and when a layer joins, leaves or changes shape, the union of that window's regions
 * is computed anew and sent to the platform's blur. Layers outside a window just keep their
 * settings, which take effect on joining one.
 */
#include "Solvane/Panel/BackdropLayer.h"

#include "Platform/Window/BlurBehind.h"

#include <map>
#include <vector>

namespace morvelle {

namespace {

// The layers in each window: the window manager takes one region per window, their union.
std::map<QWindow*, std::vector<const BackdropLayer*>>& layersByWindow() {
    static std::map<QWindow*, std::vector<const BackdropLayer*>> layers;
    return layers;
}

// The union is rebuilt from nothing because a region cannot be subtracted where layers overlap.
// When the last layer has left, an empty region is sent, which replaces the earlier request.
void publishWindow(QWindow* window) {
    QRegion all;
    auto it = layersByWindow().find(window);
    if (it != layersByWindow().end())
        for (const BackdropLayer* layer : it->second)
            if (layer->window() == window) all += layer->region();  // not one left from a closed window
    platform::BlurBehind::shared().setRegion(window, all);
}

}  // namespace

BackdropLayer::~BackdropLayer() {
    removeFromWindow();
}

void BackdropLayer::addToWindow(QWindow* window) {
    // A null window must get past this test, since passing null means leaving the current window.
    if (window && window == m_window) return;
    removeFromWindow();
    if (!window) return;
    m_window = window;
    m_windowKey = window;
    layersByWindow()[window].push_back(this);
    publish();
}

void BackdropLayer::removeFromWindow() {
    if (!m_windowKey) return;
    // The lookup uses the raw key because the QPointer turns null when the window is destroyed,
    // and the entry still has to be found then.
    auto it = layersByWindow().find(m_windowKey);
    if (it != layersByWindow().end()) {
        std::erase(it->second, this);
        if (it->second.empty()) layersByWindow().erase(it);
    }
    // The window is copied before the members are cleared. Publishing comes last, so the new union
    // already lacks this layer.
    QPointer<QWindow> window = m_window;
    m_window = nullptr;
    m_windowKey = nullptr;
    if (window) publishWindow(window);
}

void BackdropLayer::setFrame(const QRectF& frame) {
    if (frame == m_frame) return;
    m_frame = frame;
    publish();
}

void BackdropLayer::setCornerRadius(double radius) {
    if (radius == m_cornerRadius) return;
    m_cornerRadius = radius;
    publish();
}

void BackdropLayer::setMasksToBounds(bool masks) {
    if (masks == m_masksToBounds) return;
    m_masksToBounds = masks;
    publish();
}

void BackdropLayer::setClipPath(const std::optional<QPainterPath>& path) {
    if (path == m_clip) return;
    m_clip = path;
    publish();
}

void BackdropLayer::setHidden(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    publish();
}

QRegion BackdropLayer::region() const {
    if (m_hidden || m_frame.isEmpty()) return {};
    QPainterPath area;
    // The radius counts only while masking is on; otherwise the corners stay square.
    if (m_masksToBounds && m_cornerRadius > 0)
        area.addRoundedRect(m_frame, m_cornerRadius, m_cornerRadius);
    else
        area.addRect(m_frame);
    if (m_clip) area = area.intersected(*m_clip);
    // QRegion holds whole coordinates, so curves are flattened and points rounded: an edge at 10.4
    // lands on 10, one at 10.6 on 11.
    return QRegion(area.toFillPolygon().toPolygon(), Qt::WindingFill);
}

void BackdropLayer::publish() {
    if (m_window) publishWindow(m_window);
}

std::unique_ptr<BackdropLayer> BackdropSupport::makeBackdropLayer() {
    if (!platform::BlurBehind::shared().isAvailable()) return nullptr;
    return std::make_unique<BackdropLayer>();
}

void BackdropSupport::setFilters(BackdropLayer& layer, double blurRadius, double saturation) {
    // Saturation comes before blur in the list. Nothing is published, as filters do not alter the
    // region.
    layer.setFilters({{BackdropFilter::Type::colorSaturate, saturation, false},
                      {BackdropFilter::Type::gaussianBlur, blurRadius, true}});
}

}  // namespace morvelle
