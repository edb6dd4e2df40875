#pragma once

#include "Solvane/Motion/Spring.h"

#include <QMetaType>
#include <QObject>

#include <functional>
#include <optional>

namespace morvelle {

// How a change of state moves on screen: along a spring, or an ease-out or linear curve of
// fixed length, optionally after a delay.
class Animation {
    Q_GADGET
    Q_PROPERTY(Curve curve MEMBER curve)
    Q_PROPERTY(double response READ response)
    Q_PROPERTY(double dampingFraction READ dampingFraction)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double delay MEMBER delay)

public:
    enum class Curve { spring, easeOut, linear };
    Q_ENUM(Curve)

    Curve curve = Curve::spring;
    Spring spring;
    double duration = 0;  // seconds, ease-out and linear only
    double delay = 0;     // seconds the value holds still before it moves

    static Animation fromSpring(const Spring& s) { return {Curve::spring, s, 0, 0}; }
    static Animation easeOut(double seconds) { return {Curve::easeOut, {}, seconds, 0}; }
    static Animation linear(double seconds) { return {Curve::linear, {}, seconds, 0}; }
    Animation delayed(double seconds) const {
        Animation a = *this;
        a.delay = seconds;
        return a;
    }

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
