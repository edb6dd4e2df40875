#pragma once

#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Motion/Spring.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantList>

#include <array>

class QQmlEngine;
class QJSEngine;

namespace morvelle {

// The welcome tour's look: its springs and colours, and the six-stop gradient of the header tile.
// In QML the singleton `OB`.
class OB : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double springResponse READ springResponse CONSTANT)
    Q_PROPERTY(double springDamping READ springDamping CONSTANT)
    Q_PROPERTY(double tightSpringResponse READ tightSpringResponse CONSTANT)
    Q_PROPERTY(double tightSpringDamping READ tightSpringDamping CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor bento READ bento CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentSoft READ accentSoft CONSTANT)
    // Top to bottom: {position, color} maps.
    Q_PROPERTY(QVariantList tile READ tileStops CONSTANT)

public:
    struct Stop {
        double location;
        QColor color;
    };

    // Every step change, the page transition, the dots, the pills and the copy confirmation.
    static constexpr Spring spring{0.38, 0.82};
    // The pill press and the end of the copy confirmation.
    static constexpr Spring tightSpring{0.3, 0.95};
    static Animation springAnimation() { return Animation::fromSpring(spring); }
    static Animation tightSpringAnimation() { return Animation::fromSpring(tightSpring); }

    static inline const QColor textColor = QColor::fromRgbF(0.961f, 0.961f, 0.969f);
    static inline const QColor secondaryColor = QColor::fromRgbF(1, 1, 1, 0.55f);
    static inline const QColor bentoColor = QColor::fromRgbF(1, 1, 1, 0.06f);
    static inline const QColor accentColor = QColor::fromRgbF(0.369f, 0.349f, 0.659f);
    static inline const QColor accentSoftColor = QColor::fromRgbF(0.651f, 0.643f, 0.784f);
    static const std::array<Stop, 6>& tile();

    static OB& shared();
    static OB* create(QQmlEngine* engine, QJSEngine* js);

    double springResponse() const { return spring.response; }
    double springDamping() const { return spring.dampingFraction; }
    double tightSpringResponse() const { return tightSpring.response; }
    double tightSpringDamping() const { return tightSpring.dampingFraction; }
    QColor text() const { return textColor; }
    QColor secondary() const { return secondaryColor; }
    QColor bento() const { return bentoColor; }
    QColor accent() const { return accentColor; }
    QColor accentSoft() const { return accentSoftColor; }
    QVariantList tileStops() const;

private:
    OB() = default;
};

}  // namespace morvelle
