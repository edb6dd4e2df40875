#pragma once

#include "Foundation/Dispatch.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"
#include "Solvane/ViewModel/NotchServices.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace morvelle {

// A time before anything happens: the "not holding" value of the notch's hold times.
inline constexpr Instant kDistantPast = -63114076800.0;  // 0001-01-01 00:00 UTC

// The observable state of the notch: the published briefs with their unread mark, the shown
// brief, open or closed, and the times that hold it open or keep it from opening. Owns the two
// stores and the folder provider. Main thread only; work from elsewhere arrives as main-thread
// tasks, and every callback and timer holds the view model weakly.
class NotchViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the notch controller.")
    Q_PROPERTY(int briefingCount READ briefingCount NOTIFY briefingsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(bool canGoOlder READ canGoOlder NOTIFY currentChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY hasUnreadChanged)
    // Upper-case UUID text of the highlighted todo; empty when none is.
    Q_PROPERTY(QString highlightTodoID READ highlightTodoIDText NOTIFY highlightTodoIDChanged)
    Q_PROPERTY(int reminderUIOpen READ reminderUIOpen WRITE setReminderUIOpen NOTIFY reminderUIOpenChanged)
    Q_PROPERTY(
        double briefContentHeight READ briefContentHeight WRITE setBriefContentHeight NOTIFY briefContentHeightChanged)
    Q_PROPERTY(QObject* todoStore READ todoStoreObject CONSTANT)
    Q_PROPERTY(QObject* flagStore READ flagStoreObject CONSTANT)

public:
    static inline const QString calendarBriefingID = QStringLiteral("calendar-fallback");
    static constexpr int untouchedLimit = 25;
    static constexpr int keepDays = 30;
    static constexpr double cleanupInterval = 43200;  // 12 hours
    static constexpr double reapplyInterval = 1800;   // 30 minutes
    static constexpr double storeDebounce = 1.0;
    static constexpr double revealHold = 5.0;
    static constexpr double highlightTime = 3.0;
    static constexpr double highlightFade = 0.4;
    static constexpr double collapseSuppress = 1.2;

    // Opens the todo store, then the flag store, each on the folder in force at that moment.
    explicit NotchViewModel(NotchServices services, Runtime& runtime = Runtime::shared(),
                            LocalNotificationCenter& center = LocalNotificationCenter::defaultCenter(),
                            QObject* parent = nullptr);
    ~NotchViewModel() override;

    // Once, after construction: store observers, the prio and dismissal hooks, the collapse and
    // reveal observers, the provider, then the folder-change observer.
    void start();

    const QList<Briefing>& briefings() const { return m_briefings; }
    int briefingCount() const { return static_cast<int>(m_briefings.size()); }
    int currentIndex() const { return m_currentIndex; }
    // The shown brief; index 0 is the newest.
    std::optional<Briefing> current() const;
    bool canGoOlder() const { return m_currentIndex < briefingCount() - 1; }
    bool expanded() const { return m_expanded; }
    bool hasUnread() const { return m_hasUnread; }
    std::optional<QUuid> highlightTodoID() const { return m_highlightTodoID; }
    QString highlightTodoIDText() const;
    int reminderUIOpen() const { return m_reminderUIOpen; }
    void setReminderUIOpen(int count);
    double briefContentHeight() const { return m_briefContentHeight; }
    void setBriefContentHeight(double height);

    Instant keepOpenUntil() const { return m_keepOpenUntil; }
    void setKeepOpenUntil(Instant t) { m_keepOpenUntil = t; }
    Instant suppressExpandUntil() const { return m_suppressExpandUntil; }
    void setSuppressExpandUntil(Instant t) { m_suppressExpandUntil = t; }

    // The in-process notifications it observes and posts.
    LocalNotificationCenter& notificationCenter() const { return m_center; }
    NotchTodoStore& todoStore() { return *m_todoStore; }
    NotchFlagStore& flagStore() { return *m_flagStore; }
    QObject* todoStoreObject() const { return m_todoStore->object(); }
    QObject* flagStoreObject() const { return m_flagStore->object(); }

    // Open or close; animates nothing itself (callers wrap it in the open or close spring).
    // Opening clears the unread mark and refreshes the meetings; both switch media polling.
    Q_INVOKABLE void setExpanded(bool open);
    Q_INVOKABLE void newer();
    Q_INVOKABLE void older();

signals:
    void briefingsChanged();
    // The shown brief or its index changed.
    void currentChanged();
    void expandedChanged();
    void hasUnreadChanged();
    void highlightTodoIDChanged();
    void reminderUIOpenChanged();
    void briefContentHeightChanged();

private:
    void startProvider();
    void apply(QList<Briefing> items);
    void finishApply(QList<Briefing> sorted);
    void reapply();
    void recomputeUntouched();
    void pushReminders();

    void onCollapse();
    void onReveal(const Notification& note);
    void debounce(Cancellable& pending, void (NotchViewModel::*work)());
    bool isToday(Instant t) const;
    void setBriefings(QList<Briefing> list);
    void setCurrentIndex(int index);
    void setHasUnread(bool unread);
    void setHighlightTodoID(std::optional<QUuid> id);

    NotchServices m_services;
    Runtime& m_runtime;
    LocalNotificationCenter& m_center;

    QList<Briefing> m_briefings;
    int m_currentIndex = 0;
    bool m_expanded = false;
    bool m_hasUnread = false;
    std::optional<QUuid> m_highlightTodoID;
    int m_reminderUIOpen = 0;
    Instant m_keepOpenUntil = kDistantPast;
    Instant m_suppressExpandUntil = kDistantPast;
    std::unique_ptr<NotchTodoStore> m_todoStore;
    std::unique_ptr<NotchFlagStore> m_flagStore;
    double m_briefContentHeight = 0;
    std::unique_ptr<BriefingProvider> m_provider;
    std::optional<size_t> m_lastNewestHash;
    Cancellable m_cleanupTimer;
    Cancellable m_rolloverTimer;
    QList<Briefing> m_lastProviderItems;
    Cancellable m_flagsDebounce;
    Cancellable m_todosDebounce;

    // Deliveries of a replaced provider are dropped.
    quint64 m_providerGeneration = 0;
    // Only the newest apply run publishes: an older one still waiting for the calendar gives up.
    quint64 m_applyRun = 0;
};

}  // namespace morvelle
