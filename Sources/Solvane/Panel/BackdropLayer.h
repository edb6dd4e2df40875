#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWindow>

#include <memory>
#include <optional>

namespace morvelle {

// One filter of a backdrop, in the order the backdrop applies them.
struct BackdropFilter {
    enum class Type { colorSaturate, gaussianBlur };
    Type type = Type::gaussianBlur;
    double amount = 0;  // saturation factor, or blur radius in points
    bool normalizeEdges = false;
    bool operator==(const BackdropFilter&) const = default;
};

// The live blurred picture of what lies behind a window, over part of it: here the window
// manager's blur behind the window, asked for over the layer's region. Its filters are kept for
// whatever can apply them; KWin's blur has one strength of its own for every window.
class BackdropLayer {
public:
    BackdropLayer() = default;
    ~BackdropLayer();
    BackdropLayer(const BackdropLayer&) = delete;
    BackdropLayer& operator=(const BackdropLayer&) = delete;

    // Adding to a window: the layer's region joins that window's blur request.
    void addToWindow(QWindow* window);
    void removeFromWindow();
    QWindow* window() const { return m_window; }

    // In window coordinates.
    void setFrame(const QRectF& frame);
    QRectF frame() const { return m_frame; }
    void setCornerRadius(double radius);
    double cornerRadius() const { return m_cornerRadius; }
    void setMasksToBounds(bool masks);
    bool masksToBounds() const { return m_masksToBounds; }
    // A further clip in window coordinates (the outline the host view is clipped to).
    void setClipPath(const std::optional<QPainterPath>& path);
    // A hidden layer asks for nothing (its view drawn at opacity 0).
    void setHidden(bool hidden);
    bool isHidden() const { return m_hidden; }
    void setFilters(const QList<BackdropFilter>& filters) { m_filters = filters; }
    const QList<BackdropFilter>& filters() const { return m_filters; }

    // What this layer blurs, in window coordinates.
    QRegion region() const;

private:
    void publish();

    QPointer<QWindow> m_window;
    QWindow* m_windowKey = nullptr;  // the bookkeeping entry, also after the window is gone
    QRectF m_frame;
    double m_cornerRadius = 0;
    bool m_masksToBounds = false;
    std::optional<QPainterPath> m_clip;
    bool m_hidden = false;
    QList<BackdropFilter> m_filters;
};

// How backdrops are made on this desktop.
class BackdropSupport {
public:
    // A fresh layer, or none when the window manager blurs nothing behind windows.
    static std::unique_ptr<BackdropLayer> makeBackdropLayer();
    // Replaces the layer's filters by [saturation, blur].
    static void setFilters(BackdropLayer& layer, double blurRadius, double saturation);
};

}  // namespace morvelle
