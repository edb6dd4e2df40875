/*
 * Builds a NotchServices whose factories and callbacks report to one FakeNotchWorld. The caller
 * owns the stores and providers they make, while the world keeps raw pointers to them so a test
 * can reach in, deliver briefs or signal changes. The world must outlive the services and the
 * providers, and a pointer is valid just as long as its owner keeps the object. The store fakes
 * log what they are told without letting it change what they answer.
 */
#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/ViewModel/NotchServices.h"

#include <QMap>
#include <QObject>
#include <QSet>

#include <memory>

// Small working stand-ins for what the notch view model drives, for tests, benchmarks and the
// developer harness. FakeNotchWorld::log collects the folder and provider events in order
// ("cleanup <folder> <days>", "make <folder>", "start <folder>", "stop <folder>").
namespace morvelle {

class FakeNotchTodoStore final : public NotchTodoStore {
public:
    QObject* object() override { return &m_object; }
    void ingest(const Briefing& brief) override { ingested.append(brief.id); }
    void importCalendarTodos(const QStringList& titles) override { calendarImports.append(titles); }
    QList<NotchTodo> todos() const override { return list; }
    bool isDismissed(const QString& title) const override { return dismissed.contains(title); }
    // A single slot: a second callback replaces the first, whereas observeChanges() adds to a
    // list.
    void setOnPrioChanged(std::function<void(const NotchTodo&)> cb) override { onPrioChanged = std::move(cb); }
    void observeChanges(std::function<void()> cb) override { observers.append(std::move(cb)); }

    // The store signals a change.
    void signalChange() {
        for (const auto& cb : observers) cb();
    }

    QString folder;
    QList<NotchTodo> list;
    QSet<QString> dismissed;
    QStringList ingested;
    QList<QStringList> calendarImports;
    std::function<void(const NotchTodo&)> onPrioChanged;
    QList<std::function<void()>> observers;

private:
    // Changes are told through observers, not through this object.
    QObject m_object;
};

class FakeNotchFlagStore final : public NotchFlagStore {
public:
    struct PrioCall {
        QString key, text;
        bool on;
        // Lets a test compare a whole recorded call at once: key, text and on.
        bool operator==(const PrioCall&) const = default;
    };

    QObject* object() override { return &m_object; }
    bool isPrio(const QString& key) const override { return prio.contains(key); }
    bool isCleared(const QString& key) const override { return cleared.contains(key); }
    // Leaves the prio set alone, so isPrio() answers as before until the test edits the set.
    void setPrio(const QString& key, const QString& text, bool on) override { prioCalls.append({key, text, on}); }
    void refreshPrioReferences(const QStringList& texts) override { references.append(texts); }
    void updateUntouched(const QStringList& texts) override { untouched.append(texts); }
    void updateReminders(const QStringList& lines) override { reminders.append(lines); }
    void observeChanges(std::function<void()> cb) override { observers.append(std::move(cb)); }

    void signalChange() {
        for (const auto& cb : observers) cb();
    }

    QString folder;
    QSet<QString> prio, cleared;
    QList<PrioCall> prioCalls;
    QList<QStringList> references, untouched, reminders;
    QList<std::function<void()>> observers;

private:
    QObject m_object;
};

// Access answers come later on the main queue (answerOnMain) or when the test says (held).
class FakeNotchCalendar final : public NotchCalendar {
public:
    // The queue is held by reference and must outlive this calendar.
    explicit FakeNotchCalendar(SerialQueue& main) : m_main(main) {}

    void ensureAccess(std::function<void(bool)> completion) override {
        ++accessRequests;
        // Read at the time of the request: clearing holdAnswers later does not release what is
        // already held.
        if (holdAnswers) {
            held.append(std::move(completion));
            return;
        }
        // Fixed now, so changing access before the queue gets to the answer does not alter it.
        const bool granted = access;
        m_main.async([completion = std::move(completion), granted] { completion(granted); });
    }
    std::optional<Briefing> todayBriefing() override { return brief; }
    QStringList todayCalendarTodoTitles() override { return todoTitles; }
    QStringList todayEventTitles() override { return eventTitles; }
    void setOnChange(std::function<void()> cb) override { onChange = std::move(cb); }
    void setIsDismissedTodo(std::function<bool(const QString&)> test) override { isDismissedTodo = std::move(test); }

    // Answers the oldest held request.
    void answerOldest(bool granted) {
        // At least one request must be held. It leaves the list before it runs, so a completion
        // that asks again can add to held freely.
        auto completion = held.takeFirst();
        completion(granted);
    }
    // For answers out of order: with A and then B held, this answers B and leaves A waiting. It
    // also needs a held request.
    void answerNewest(bool granted) {
        auto completion = held.takeLast();
        completion(granted);
    }

    bool access = true;
    bool holdAnswers = false;
    int accessRequests = 0;
    QList<std::function<void(bool)>> held;
    std::optional<Briefing> brief;
    QStringList todoTitles, eventTitles;
    std::function<void()> onChange;
    std::function<bool(const QString&)> isDismissedTodo;

private:
    SerialQueue& m_main;
};

// The folder, the providers made on it, and the log of what happened to them.
struct FakeNotchWorld {
    // Read afresh at each currentDirectory() call, so assigning it is how a test moves to another
    // folder.
    QString folder = QStringLiteral("/briefs/launch");
    QStringList log;
    // What a new provider on a folder delivers first, inside start().
    QMap<QString, QList<Briefing>> contents;

    class Provider final : public BriefingProvider {
    public:
        Provider(FakeNotchWorld& world, QString folder) : m_world(world), m_folder(std::move(folder)) {}
        void start(std::function<void(const QList<Briefing>&)> onUpdate) override {
            m_world.log.append(QStringLiteral("start ") + m_folder);
            m_onUpdate = std::move(onUpdate);
            // Runs before start() returns. A folder without an entry in contents delivers an empty
            // list rather than nothing.
            m_onUpdate(m_world.contents.value(m_folder));
        }
        void stop() override {
            m_world.log.append(QStringLiteral("stop ") + m_folder);
            // The callback is kept, which is what lets deliver() still get through afterwards.
            stopped = true;
        }
        // A delivery from the provider's queue; a misbehaving provider may still send after stop().
        void deliver(const QList<Briefing>& list) {
            // Before start() there is no callback and the list is dropped.
            if (m_onUpdate) m_onUpdate(list);
        }
        bool stopped = false;

    private:
        FakeNotchWorld& m_world;
        QString m_folder;
        std::function<void(const QList<Briefing>&)> m_onUpdate;
    };

    // Entries are not removed at that point, so only those still owned may be used; the last one
    // is the newest.
    QList<Provider*> providers;  // owned by the view model, which destroys one when it replaces it
    // Both store pointers are null until their factory runs, and each later opening points them at
    // the newer store.
    FakeNotchTodoStore* todos = nullptr;
    FakeNotchFlagStore* flags = nullptr;
    int meetingRefreshes = 0;
    QList<bool> mediaActive;

    // The lambdas capture this world by address, so it must not be moved or destroyed while the
    // result is in use.
    NotchServices services(NotchCalendar* calendar) {
        NotchServices s;
        s.currentDirectory = [this] { return folder; };
        s.cleanupOldBriefings = [this](const QString& f, int days) {
            log.append(QStringLiteral("cleanup %1 %2").arg(f).arg(days));
        };
        s.makeProvider = [this](const QString& f) {
            log.append(QStringLiteral("make ") + f);
            auto p = std::make_unique<Provider>(*this, f);
            // The raw pointer is noted before ownership passes to the caller.
            providers.append(p.get());
            return p;
        };
        s.openTodoStore = [this](const QString& f) {
            auto store = std::make_unique<FakeNotchTodoStore>();
            store->folder = f;
            todos = store.get();
            return store;
        };
        s.openFlagStore = [this](const QString& f) {
            auto store = std::make_unique<FakeNotchFlagStore>();
            store->folder = f;
            flags = store.get();
            return store;
        };
        s.calendar = calendar;
        s.refreshMeetings = [this] { ++meetingRefreshes; };
        // Repeats are kept: turning media on twice gives two true entries, so a test can see
        // redundant calls.
        s.setMediaActive = [this](bool on) { mediaActive.append(on); };
        return s;
    }
};

}  // namespace morvelle
