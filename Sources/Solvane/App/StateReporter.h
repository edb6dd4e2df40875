#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace morvelle {

// A snapshot of the notch for outside tools, written on request to a fixed file.
struct StateSnapshot {
    bool expanded = false;
    QString theme;
    QRectF panelFrame;
    bool panelVisible = false;
    bool panelOnScreen = false;
    QRectF screenFrame;
    int briefings = 0;
    bool suppressed = false;
    QPointF pointer;
    bool inZone = false;
    std::uint64_t spaceID = 0;
    std::int32_t spaceType = 0;
};

class StateReporter {
public:
    static QString defaultPath() { return QStringLiteral("/tmp/morvelle-state.json"); }

    // {x, y}: integral values without a fraction.
    static QString pointText(const QPointF& p);
    // {{x, y}, {width, height}}.
    static QString rectText(const QRectF& r);
    // Compact JSON, members in table order.
    static QByteArray encode(const StateSnapshot& s);
    // Writes a fresh file beside the target and renames it over whatever stands there (a link
    // included), so nothing is ever written through a link. False on failure; nothing is reported.
    static bool write(const QByteArray& bytes, const QString& path = defaultPath());
};

}  // namespace morvelle
