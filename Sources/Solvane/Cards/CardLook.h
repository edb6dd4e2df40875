#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace morvelle {

// Looks of the card's small controls that depend on their state. A hover fraction runs from 0
// (resting) to 1 (hovered) along the control's hover spring, so colours glide with the scale.
class CardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The Join capsule: black on green while its meeting is imminent, white on a faint white otherwise.
    Q_INVOKABLE static QColor joinLabelColor(bool imminent, double hover);
    Q_INVOKABLE static QColor joinFillColor(bool imminent, double hover);
    Q_INVOKABLE static double joinScale(double hover) { return 1 + 0.05 * hover; }
};

}  // namespace morvelle
