#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace morvelle::platform {

// Geometry in global screen points with the origin at the lower-left corner of the primary
// screen and y growing upward (a screen's top edge is its frame's maximum y). QRectF's y() is
// the minimum y here. Conversion to and from Qt's y-down coordinates happens only in this layer.
struct ScreenInfo {
    QString name;
    QRectF frame;
    double safeAreaTopInset = 0;                  // camera housing height; 0 without a notch
    std::optional<QRectF> auxiliaryTopLeftArea;   // unobscured top strip left of the housing
    std::optional<QRectF> auxiliaryTopRightArea;  // and right of it
    // What the desktop leaves to windows (QScreen::availableGeometry(): the frame less the struts
    // of its own bars and docks); absent when the desktop tells nothing.
    std::optional<QRectF> workArea;

    bool operator==(const ScreenInfo&) const = default;
};

// Rectangle containment with the minimum edges inclusive and the maximum edges exclusive.
inline bool rectContains(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

// The primary screen's height decides the flip between the two coordinate systems.
QRectF yDownToYUp(const QRectF& r, double primaryHeight);
QRectF yUpToYDown(const QRectF& r, double primaryHeight);
QPointF yDownToYUp(const QPointF& p, double primaryHeight);
QPointF yUpToYDown(const QPointF& p, double primaryHeight);

// The machine's screens and pointer.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // In the system's order.
    virtual QList<ScreenInfo> screens() const = 0;
    // The main screen (the primary one), absent when there is no screen at all.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    virtual QPointF pointerLocation() const = 0;
    // Height of the primary screen, for coordinate conversion.
    virtual double primaryHeight() const = 0;

    static Screens& shared();
    static void setShared(Screens* screens);

signals:
    // Screen arrangement or parameters changed.
    void screensChanged();
};

// Qt's screens (QGuiApplication); Linux screens report no notch.
class QtScreens final : public Screens {
    Q_OBJECT
public:
    explicit QtScreens(QObject* parent = nullptr);
    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    QPointF pointerLocation() const override;
    double primaryHeight() const override;
};

}  // namespace morvelle::platform
