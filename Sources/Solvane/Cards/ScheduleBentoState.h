#pragma once

#include "Foundation/Instant.h"
#include "Solvane/Cards/CardState.h"
#include "Solvane/Integrations/MeetingWatcher.h"

#include <QUrl>

#include <optional>

namespace morvelle {

// The schedule card's decisions: the next meeting's title, its one-line time text and whether
// its Join button is imminent. It keeps no clock: both are computed again at each evaluation of
// the card (a new next meeting, or anything else the card frame follows publishing), so they are
// as fresh as that. While the meeting goes away the card keeps showing it.
class ScheduleBentoState : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool present READ present NOTIFY presentChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString timeline READ timeline NOTIFY changed)
    Q_PROPERTY(bool hasJoinURL READ hasJoinURL NOTIFY changed)
    Q_PROPERTY(QUrl joinURL READ joinURL NOTIFY changed)
    Q_PROPERTY(bool imminent READ imminent NOTIFY changed)

public:
    using Meeting = MeetingWatcher::Meeting;
    static constexpr double imminentWindow = 900;  // seconds before the start
    static inline const QString separator = QStringLiteral(" \u00B7 ");

    explicit ScheduleBentoState(QObject* parent = nullptr);
    ~ScheduleBentoState() override;

    // "10:05 · in 4m", "Tomorrow 09:30 · in 17h 30m", "Thu 14:00 · in 2d", "Now · ends 14:45";
    // times as "HH:mm" and weekdays as "EEE" in the user's locale, days in the zone (empty: the
    // current one).
    static QString timeline(const Meeting& meeting, Instant now, const QString& zoneId = {});
    // Less than 900 s to the start, or started.
    static bool isImminent(const Meeting& meeting, Instant now) { return meeting.start - now < imminentWindow; }

    bool present() const { return m_present; }
    QString title() const { return m_shown ? m_shown->title : QString(); }
    QString timeline() const { return m_timeline; }
    bool hasJoinURL() const { return m_shown && m_shown->joinURL.has_value(); }
    QUrl joinURL() const { return m_shown ? m_shown->joinURLValue() : QUrl(); }
    bool imminent() const { return m_imminent; }

    // Computes everything again at the runtime's now.
    Q_INVOKABLE void evaluate();

signals:
    void presentChanged();
    void changed();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    bool m_present = false;
    std::optional<Meeting> m_shown;  // the next meeting, or the last one while it leaves
    QString m_timeline;
    bool m_imminent = false;
};

}  // namespace morvelle
