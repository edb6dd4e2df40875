#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantMap>

namespace morvelle {

// Looks of the brief's cards that depend on their state, for the views. Fractions run from 0 to 1
// along the springs of the state they stand for (open, hovered, PRIO, cleared).
class BriefLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The bullet card (see ItemBento).
    Q_INVOKABLE static QColor bulletFill(double prio, double hover);
    Q_INVOKABLE static QColor bulletStroke(double prio);
    Q_INVOKABLE static double bulletTextOpacity(double cleared);
    Q_INVOKABLE static double bulletScale(double hover);
    Q_INVOKABLE static double xOffset(const QString& key, bool hovered, const QString& hoveredKey, double swipeX);
    // shown, leading, symbol, label, fill, labelColor.
    Q_INVOKABLE static QVariantMap swipeHint(double x, bool cleared);

    // The section card: the fill brightens with hover only while closed.
    Q_INVOKABLE static QColor sectionFill(bool open, double hover);
    Q_INVOKABLE static double sectionTitleOpacity(double open);
    // Degrees: pointing to the trailing side while closed, down while open.
    Q_INVOKABLE static double chevronRotation(double open);
    Q_INVOKABLE static bool badgeShown(bool open, int count) { return !open && count > 0; }
};

}  // namespace morvelle
