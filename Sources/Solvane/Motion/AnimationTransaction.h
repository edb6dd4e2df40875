#pragma once

#include "Solvane/Motion/Spring.h"

#include <QMetaType>
#include <QObject>

#include <functional>
#include <optional>

namespace morvelle {

// How a change of state moves on screen: along a spring, or an ease-out curve of fixed length.
class Animation {
    Q_GADGET
    Q_PROPERTY(Curve curve MEMBER curve)
    Q_PROPERTY(double response READ response)
    Q_PROPERTY(double dampingFraction READ dampingFraction)
    Q_PROPERTY(double duration MEMBER duration)

public:
    enum class Curve { spring, easeOut };
    Q_ENUM(Curve)

    Curve curve = Curve::spring;
    Spring spring;
    double duration = 0;  // seconds, ease-out only

    static Animation fromSpring(const Spring& s) { return {Curve::spring, s, 0}; }
    static Animation easeOut(double seconds) { return {Curve::easeOut, {}, seconds}; }

    double response() const { return spring.response; }
    double dampingFraction() const { return spring.dampingFraction; }
    bool operator==(const Animation&) const = default;
};

// The animation in force while state changes. C++ that changes state wraps the change in
// withAnimation(); views that follow the changed values read current() as the change reaches
// them (Qt delivers property notifications synchronously), and apply the change at once when
// there is none. Main thread only.
class AnimationTransaction {
public:
    static void withAnimation(const Animation& animation, const std::function<void()>& body);
    static std::optional<Animation> current();
};

}  // namespace morvelle

Q_DECLARE_METATYPE(morvelle::Animation)
