#pragma once

#include "Foundation/Clock.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Motion/SpringAnimator.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>
#include <optional>

namespace morvelle {

class FrameDriver;

// One number on screen that follows its target the way the change was asked to move: along the
// spring (or ease-out) of the animation transaction in force when the target changes, or at
// once when there is none. A retarget mid-flight keeps position and velocity. Time comes from an
// injected clock; while moving, Qt's animation timer asks for a new value every frame, and once
// the value has settled nothing runs at all.
//
// In QML: AnimatedValue { target: open ? 720 : 200 } and bind to its value. response above 0
// fixes the spring for every change, whatever the transaction says (delay holds each change
// back that long). Made in QML, it starts at
// its first target: nothing animates into the value a view appears with.
class AnimatedValue : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    Q_PROPERTY(double epsilon READ epsilon WRITE setEpsilon NOTIFY epsilonChanged)
    Q_PROPERTY(double response READ response WRITE setResponse NOTIFY springChanged)
    Q_PROPERTY(double dampingFraction READ dampingFraction WRITE setDampingFraction NOTIFY springChanged)
    // Seconds the fixed spring waits before each change moves (0: none).
    Q_PROPERTY(double delay READ delay WRITE setDelay NOTIFY springChanged)

public:
    // On the shared runtime's clock, starting at 0.
    explicit AnimatedValue(QObject* parent = nullptr);
    // epsilon: how close to the target counts as arrived (about a quarter pixel for lengths).
    AnimatedValue(const Clock& clock, double value, double epsilon, QObject* parent = nullptr);
    ~AnimatedValue() override;

    double target() const { return m_target; }
    double value() const { return m_value; }
    bool isAnimating() const { return m_animating; }
    double epsilon() const { return m_epsilon; }
    void setEpsilon(double epsilon);
    double response() const { return m_fixedSpring.response; }
    double dampingFraction() const { return m_fixedSpring.dampingFraction; }
    void setResponse(double response);
    void setDampingFraction(double dampingFraction);
    double delay() const { return m_fixedDelay; }
    void setDelay(double delay);

    // With the fixed spring if there is one, else AnimationTransaction::current().
    void setTarget(double target);
    // With this animation (none: at once). The same target again changes nothing.
    void setTarget(double target, const std::optional<Animation>& animation);
    // At once, stopping any motion.
    void jumpTo(double value);

    // The value at the clock's now; emits valueChanged when it moved. Stops once settled.
    void tick();
    // Ticks every animated value that is moving (pictures and tests on a virtual clock, where
    // Qt's animation timer and the clock do not go together). Main thread.
    static void tickAll();
    void classBegin() override { m_creating = true; }
    void componentComplete() override { m_creating = false; }

    // The animation the last retarget used (none when it jumped).
    const std::optional<Animation>& lastAnimation() const { return m_lastAnimation; }
    double velocity() const;

signals:
    void targetChanged();
    void valueChanged();
    void animatingChanged();
    void epsilonChanged();
    void springChanged();

private:
    // An ease-out or linear curve; startedAt is after the delay.
    struct Timed {
        double from = 0;
        Instant startedAt = 0;
        double duration = 0;
        bool linear = false;
    };
    // A spring that starts once its delay is over; the value holds still until then.
    struct DelayedSpring {
        Spring spring;
        Instant startsAt = 0;
    };
    double valueAt(Instant now) const;
    void setAnimating(bool on);
    void setValue(double v);

    const Clock& m_clock;
    double m_target;
    double m_value;
    double m_epsilon;
    SpringAnimator m_spring;
    std::optional<Timed> m_timed;
    std::optional<DelayedSpring> m_delayedSpring;
    Spring m_fixedSpring{0, Spring{}.dampingFraction};  // used when its response is above 0
    double m_fixedDelay = 0;
    std::optional<Animation> m_lastAnimation;
    bool m_animating = false;
    bool m_creating = false;  // between classBegin and componentComplete
    std::unique_ptr<FrameDriver> m_driver;
};

}  // namespace morvelle
