#pragma once

#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Motion/Spring.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

namespace morvelle {

// A view that comes and goes: progress runs from 0 (absent) to 1 (present) along its spring
// whenever presence changes, and only then; a new value while present moves nothing. heldValue
// keeps the last value shown while present, so a leaving view still draws what it showed. A
// reversal mid-flight keeps the motion's velocity. Made in QML it starts where it is, unanimated:
//
//   Presence { id: meeting; present: !!environment.meetings.next; value: environment.meetings.next }
//   Item { visible: meeting.shown; opacity: meeting.opacity; y: -(1 - meeting.progress) * height }
class Presence : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool present READ present WRITE setPresent NOTIFY presentChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QVariant heldValue READ heldValue NOTIFY heldValueChanged)
    // Along the spring, so it may overshoot 1 a little; opacity is clamped to 0...1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY progressChanged)
    // Present, or still on its way out.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(double response READ response WRITE setResponse NOTIFY springChanged)
    Q_PROPERTY(double dampingFraction READ dampingFraction WRITE setDampingFraction NOTIFY springChanged)

public:
    // On the shared runtime's clock, with the card-change spring.
    explicit Presence(QObject* parent = nullptr);
    Presence(const Clock& clock, bool present, const Spring& spring = Spring::cardChange(), QObject* parent = nullptr);
    ~Presence() override;

    bool present() const { return m_present; }
    void setPresent(bool present);
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value);
    QVariant heldValue() const { return m_held; }
    double progress() const { return m_progress.value(); }
    double opacity() const;
    bool shown() const { return m_shown; }
    double response() const { return m_spring.response; }
    void setResponse(double response);
    double dampingFraction() const { return m_spring.dampingFraction; }
    void setDampingFraction(double dampingFraction);

    bool isAnimating() const { return m_progress.isAnimating(); }
    double velocity() const { return m_progress.velocity(); }
    // Moves the progress to the clock's now (tests).
    void tick() { m_progress.tick(); }

    void classBegin() override { m_creating = true; }
    void componentComplete() override;

signals:
    void presentChanged();
    void valueChanged();
    void heldValueChanged();
    void progressChanged();
    void shownChanged();
    void springChanged();

private:
    void updateHeld();
    void updateShown();

    Spring m_spring;
    bool m_present = false;
    bool m_creating = false;
    bool m_shown = false;
    QVariant m_value;
    QVariant m_held;
    AnimatedValue m_progress;
};

}  // namespace morvelle
