#include "Solvane/App/NotchServiceAdapters.h"

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Integrations/NowPlaying.h"

namespace morvelle::adapters {

namespace {

class FlagStore final : public NotchFlagStore {
public:
    explicit FlagStore(const QString& folder) : m_store(folder) {}
    // Points at a member, so it is valid as long as this adapter and must not be deleted by the
    // caller.
    QObject* object() override { return &m_store; }
    bool isPrio(const QString& key) const override { return m_store.isPrio(key); }
    bool isCleared(const QString& key) const override { return m_store.isCleared(key); }
    void setPrio(const QString& key, const QString& text, bool on) override { m_store.setPrio(key, text, on); }
    void refreshPrioReferences(const QStringList& texts) override { m_store.refreshPrioReferences(texts); }
    void updateUntouched(const QStringList& texts) override { m_store.updateUntouched(texts); }
    void updateReminders(const QStringList& lines) override { m_store.updateReminders(lines); }
    void observeChanges(std::function<void()> callback) override {
        // One callback object serves the four connections, so any state it holds is shared between
        // them rather than copied for each signal.
        auto shared = std::make_shared<std::function<void()>>(std::move(callback));
        // Connections add up: a second observeChanges() call does not replace the first, and a
        // change that emits two of these signals runs the callback twice. With the store as
        // context, they end when it is destroyed.
        for (auto signal : {&ItemFlagStore::prioChanged, &ItemFlagStore::clearedChanged, &ItemFlagStore::hiddenChanged,
                            &ItemFlagStore::changed})
            QObject::connect(&m_store, signal, &m_store, [shared] { (*shared)(); });
    }

private:
    ItemFlagStore m_store;
};

NotchTodo notchTodo(const Todo& t) {
    // Filled by position, so the order here must match that of NotchTodo.
    return NotchTodo{t.text, t.done, t.prio, t.sourceItemKey, t.remindAt, t.remindRepeat};
}

class TodoStoreAdapter final : public NotchTodoStore {
public:
    explicit TodoStoreAdapter(const QString& folder) : m_store(folder) {}
    QObject* object() override { return &m_store; }
    void ingest(const Briefing& brief) override { m_store.ingest(brief); }
    void importCalendarTodos(const QStringList& titles) override { m_store.importCalendarTodos(titles); }
    // Builds a new list at each call; changing the returned items does not change the store.
    QList<NotchTodo> todos() const override {
        QList<NotchTodo> out;
        out.reserve(m_store.todos().size());
        for (const Todo& t : m_store.todos()) out.append(notchTodo(t));
        return out;
    }
    bool isDismissed(const QString& title) const override { return m_store.isDismissed(title); }
    void setOnPrioChanged(std::function<void(const NotchTodo&)> callback) override {
        // There is one slot, so a later call replaces the earlier callback. Pass a callable one:
        // the wrapper calls it without testing whether it is empty.
        m_store.onPrioChanged = [callback = std::move(callback)](const Todo& t) { callback(notchTodo(t)); };
    }
    void observeChanges(std::function<void()> callback) override {
        QObject::connect(&m_store, &TodoStore::todosChanged, &m_store, std::move(callback));
    }

private:
    TodoStore m_store;
};

// Holds a reference, so the fallback must outlive the adapter. Its two setters write straight into
// the fallback's own hooks, replacing what was there.
class Calendar final : public NotchCalendar {
public:
    explicit Calendar(CalendarFallback& fallback) : m_fallback(fallback) {}
    void ensureAccess(std::function<void(bool)> completion) override { m_fallback.ensureAccess(std::move(completion)); }
    std::optional<Briefing> todayBriefing() override { return m_fallback.todayBriefing(); }
    QStringList todayCalendarTodoTitles() override { return m_fallback.todayCalendarTodoTitles(); }
    QStringList todayEventTitles() override { return m_fallback.todayEventTitles(); }
    void setOnChange(std::function<void()> callback) override { m_fallback.onChange = std::move(callback); }
    void setIsDismissedTodo(std::function<bool(const QString&)> test) override {
        m_fallback.isDismissedTodo = std::move(test);
    }

private:
    CalendarFallback& m_fallback;
};

}  // namespace

std::unique_ptr<NotchFlagStore> openFlagStore(const QString& folder) {
    return std::make_unique<FlagStore>(folder);
}

std::unique_ptr<NotchTodoStore> openTodoStore(const QString& folder) {
    return std::make_unique<TodoStoreAdapter>(folder);
}

std::unique_ptr<BriefingProvider> makeProvider(const QString& folder) {
    return std::make_unique<FolderBriefingProvider>(folder);
}

NotchCalendar& calendar(CalendarFallback& fallback) {
    // Created at the first call and bound to that call's fallback; later calls return the same
    // adapter whatever they pass. It is never deleted, so it stays usable while other statics are
    // destroyed at exit.
    static Calendar* shared = new Calendar(fallback);
    return *shared;
}

NotchServices realServices() {
    NotchServices s;
    s.currentDirectory = [] { return FolderBriefingProvider::currentDirectory(); };
    s.cleanupOldBriefings = [](const QString& folder, int keepDays) {
        FolderBriefingProvider::cleanupOldBriefings(folder, keepDays);
    };
    s.makeProvider = makeProvider;
    s.openTodoStore = openTodoStore;
    s.openFlagStore = openFlagStore;
    // A plain pointer to the process-wide adapter, which the holder must not delete. The calendar
    // fallback is fetched right here, whereas the meeting and media services below are fetched
    // when their hooks run.
    s.calendar = &calendar(CalendarFallback::shared());
    // A refresh is a repeated setActive(true); no hook here turns the meeting watcher off.
    s.refreshMeetings = [] { MeetingWatcher::shared().setActive(true); };
    s.setMediaActive = [](bool active) { NowPlaying::shared().setActive(active); };
    return s;
}

}  // namespace morvelle::adapters
