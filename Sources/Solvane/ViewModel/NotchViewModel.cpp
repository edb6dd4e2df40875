#include "Solvane/ViewModel/NotchViewModel.h"

#include "Foundation/Dates.h"
#include "MorvelleCore/Todos/Todo.h"
#include "Solvane/Motion/AnimationTransaction.h"

#include <QPointer>

#include <algorithm>

namespace morvelle {

namespace {

// The standard 36-character text only (QUuid alone would also take braces).
std::optional<QUuid> strictUuid(const QVariant& object) {
    // toString() would also convert other variant types, so anything but a real string is refused
    // first.
    if (object.typeId() != QMetaType::QString) return std::nullopt;
    return parseStrictUuid(object.toString());
}

}  // namespace

NotchViewModel::NotchViewModel(NotchServices services, Runtime& runtime, LocalNotificationCenter& center,
                               QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_runtime(runtime), m_center(center) {
    // Reads m_services, not the parameter, which has been moved from by now.
    m_todoStore = m_services.openTodoStore(m_services.currentDirectory());
    m_flagStore = m_services.openFlagStore(m_services.currentDirectory());
}

NotchViewModel::~NotchViewModel() {
    // Timers and provider end while the members they use still exist; a callback already queued on
    // the main queue later finds its QPointer null.
    m_cleanupTimer.cancel();
    m_rolloverTimer.cancel();
    m_flagsDebounce.cancel();
    m_todosDebounce.cancel();
    if (m_provider) m_provider->stop();
}

void NotchViewModel::start() {
    QPointer<NotchViewModel> self(this);
    m_flagStore->observeChanges([self] {
        if (self) self->debounce(self->m_flagsDebounce, &NotchViewModel::recomputeUntouched);
    });
    m_todoStore->observeChanges([self] {
        if (self) self->debounce(self->m_todosDebounce, &NotchViewModel::pushReminders);
    });
    m_todoStore->setOnPrioChanged([self](const NotchTodo& todo) {
        if (!self || !todo.sourceItemKey) return;
        self->m_flagStore->setPrio(*todo.sourceItemKey, todo.text, todo.prio.value_or(false));
    });
    if (m_services.calendar) {
        m_services.calendar->setIsDismissedTodo(
            [self](const QString& title) { return self ? self->m_todoStore->isDismissed(title) : false; });
    }
    m_center.addObserver(notifications::collapseNotch, this, [self](const Notification&) {
        if (self) self->onCollapse();
    });
    m_center.addObserver(notifications::revealTodo, this, [self](const Notification& note) {
        if (self) self->onReveal(note);
    });
    startProvider();
    m_center.addObserver(notifications::briefingsFolderChanged, this, [self](const Notification&) {
        if (self) self->startProvider();
    });
}

// A burst of store changes gives one run, a second after the last change.
void NotchViewModel::debounce(Cancellable& pending, void (NotchViewModel::*work)()) {
    // Cancelling first restarts the wait: changes at 0.0, 0.4 and 0.9 s give one run at about 1.9
    // s.
    pending.cancel();
    QPointer<NotchViewModel> self(this);
    SerialQueue* main = &m_runtime.main();
    pending = main->asyncAfter(storeDebounce, [self, main, work] {
        // This hop is a task of its own, so cancelling `pending` after the timer has fired no
        // longer stops the work.
        main->async([self, work] {
            if (self) (self.data()->*work)();
        });
    });
}

std::optional<Briefing> NotchViewModel::current() const {
    // An empty list leaves the index at 0, so this check is what turns it into "no brief".
    if (m_currentIndex < 0 || m_currentIndex >= briefingCount()) return std::nullopt;
    return m_briefings[m_currentIndex];
}

QString NotchViewModel::highlightTodoIDText() const {
    if (!m_highlightTodoID) return {};
    return uuidText(*m_highlightTodoID);
}

void NotchViewModel::setReminderUIOpen(int count) {
    if (count == m_reminderUIOpen) return;
    m_reminderUIOpen = count;
    emit reminderUIOpenChanged();
}

void NotchViewModel::setBriefContentHeight(double height) {
    if (height == m_briefContentHeight) return;
    m_briefContentHeight = height;
    emit briefContentHeightChanged();
}

void NotchViewModel::setExpanded(bool open) {
    // Only the signal depends on a real change. Opening an already open notch still clears the
    // mark and refreshes the meetings, and the media switch is sent on every call.
    if (open != m_expanded) {
        m_expanded = open;
        emit expandedChanged();
    }
    if (open) {
        setHasUnread(false);
        if (m_services.refreshMeetings) m_services.refreshMeetings();
    }
    if (m_services.setMediaActive) m_services.setMediaActive(open);
}

void NotchViewModel::newer() {
    // The list is newest first, so newer means a lower index: with three briefs older() goes 0, 1,
    // 2 and stops, and newer() stops at 0.
    if (m_currentIndex >= 1) setCurrentIndex(m_currentIndex - 1);
}

void NotchViewModel::older() {
    if (canGoOlder()) setCurrentIndex(m_currentIndex + 1);
}

void NotchViewModel::onCollapse() {
    // Also when already closed: a hover right after a collapse must not reopen it.
    m_suppressExpandUntil = m_runtime.now() + collapseSuppress;
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::close()), [this] { setExpanded(false); });
}

void NotchViewModel::onReveal(const Notification& note) {
    // A notification without a valid id still opens the notch and holds it open; it then clears
    // the highlight.
    const std::optional<QUuid> id = strictUuid(note.object);
    m_keepOpenUntil = m_runtime.now() + revealHold;
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [&] {
        setExpanded(true);
        setHighlightTodoID(id);
    });
    QPointer<NotchViewModel> self(this);
    m_runtime.main().asyncAfter(highlightTime, [self, id] {
        // A later reveal owns the highlight now.
        if (!self || self->m_highlightTodoID != id) return;
        AnimationTransaction::withAnimation(Animation::easeOut(highlightFade),
                                            [&] { self->setHighlightTodoID(std::nullopt); });
    });
}

// Runs from start() and again on a folder change, so it replaces its own timers and provider and
// asks for the folder anew.
void NotchViewModel::startProvider() {
    m_services.cleanupOldBriefings(m_services.currentDirectory(), keepDays);

    QPointer<NotchViewModel> self(this);
    SerialQueue& main = m_runtime.main();
    m_cleanupTimer.cancel();
    m_cleanupTimer = main.repeating(cleanupInterval, cleanupInterval, [self] {
        if (self) self->m_services.cleanupOldBriefings(self->m_services.currentDirectory(), keepDays);
    });

    // The old provider is stopped before it is replaced. Lists it has already queued carry the old
    // generation number and are dropped on arrival.
    if (m_provider) m_provider->stop();
    m_provider = m_services.makeProvider(m_services.currentDirectory());
    const quint64 generation = ++m_providerGeneration;
    ++m_applyRun;  // an apply of the old folder's briefs still waiting must not publish

    if (m_services.calendar)
        m_services.calendar->setOnChange([self] {
            if (self) self->reapply();
        });

    m_rolloverTimer.cancel();
    m_rolloverTimer = main.repeating(reapplyInterval, reapplyInterval, [self] {
        if (self) self->reapply();
    });

    // The calendar hook and the rollover timer are already set, so reapply() works without a
    // provider too.
    if (!m_provider) return;
    SerialQueue* mainQueue = &main;
    m_provider->start([self, mainQueue, generation](const QList<Briefing>& list) {
        // Called on the provider's queue (the first list on this thread): only hop to main here.
        mainQueue->async([self, generation, list] {
            // Checked on the main queue, where the generation also changes, so a list queued
            // before a folder change cannot slip in after it.
            if (!self || generation != self->m_providerGeneration) return;
            self->m_lastProviderItems = list;
            self->apply(list);
        });
    });
}

bool NotchViewModel::isToday(Instant t) const {
    const Instant now = m_runtime.now();
    const Instant start = dates::startOfDay(now);
    // Adds a calendar day because a day with a clock change is not 86400 seconds long; the fixed
    // length is only the fallback. The end is exclusive, so the next midnight belongs to tomorrow.
    const Instant end = dates::addDays(start, 1).value_or(start + 86400);
    return t >= start && t < end;
}

void NotchViewModel::apply(QList<Briefing> items) {
    // Taken before anything can wait, so this run makes all earlier ones stale even when it
    // finishes at once.
    const quint64 run = ++m_applyRun;
    // Newest first; the stable sort keeps the given order for briefs with equal dates.
    std::stable_sort(items.begin(), items.end(), [](const Briefing& a, const Briefing& b) { return a.date > b.date; });

    const bool briefToday =
        std::any_of(items.cbegin(), items.cend(), [this](const Briefing& b) { return isToday(b.date); });
    if (briefToday || !m_services.calendar) {
        finishApply(std::move(items));
        return;
    }
    QPointer<NotchViewModel> self(this);
    m_services.calendar->ensureAccess([self, run, sorted = std::move(items)](bool granted) mutable {
        // A newer run started while this one waited: its list is the one to show.
        if (!self || run != self->m_applyRun) return;
        // No brief in the list is from today, so the calendar's goes in front without a new sort.
        // Without access the list is published as it is.
        if (granted) {
            if (std::optional<Briefing> brief = self->m_services.calendar->todayBriefing()) sorted.prepend(*brief);
        }
        self->finishApply(std::move(sorted));
    });
}

void NotchViewModel::finishApply(QList<Briefing> sorted) {
    if (!sorted.isEmpty()) {
        // Only the newest brief's id and text count. A new first brief or an edit to it raises the
        // mark; a change further down the list does not.
        const size_t h = qHash(sorted.first().id) ^ qHash(sorted.first().markdown);
        if (!m_lastNewestHash) {
            // Kept in memory only, so the first list after launch never raises the mark.
            m_lastNewestHash = h;
        } else if (*m_lastNewestHash != h) {
            m_lastNewestHash = h;
            setHasUnread(true);
        }
    } else if (m_lastNewestHash) {
        // Forgetting the hash makes the next list with briefs count as a first one, which raises
        // no mark.
        m_lastNewestHash.reset();
        setHasUnread(false);
    }

    setBriefings(std::move(sorted));
    // Each published run, also one from reapply(), brings the card back to the newest brief.
    setCurrentIndex(0);

    // Uses m_briefings because `sorted` has been moved from.
    if (!m_briefings.isEmpty()) m_todoStore->ingest(m_briefings.first());
    NotchCalendar* calendar = m_services.calendar;
    m_todoStore->importCalendarTodos(calendar ? calendar->todayCalendarTodoTitles() : QStringList{});

    QStringList refs;
    for (const NotchTodo& todo : m_todoStore->todos())
        if (!todo.done) refs.append(todo.text);
    if (calendar) refs.append(calendar->todayEventTitles());
    m_flagStore->refreshPrioReferences(refs);

    // Comes last because it asks the flag store about prio, after that store has its new
    // references.
    recomputeUntouched();
}

void NotchViewModel::reapply() {
    QPointer<NotchViewModel> self(this);
    // Posted instead of called, so apply() does not run inside the calendar's own change callback.
    // The same briefs can give a new result once the day has changed, as none may be from today
    // any more.
    m_runtime.main().async([self] {
        if (self) self->apply(self->m_lastProviderItems);
    });
}

void NotchViewModel::recomputeUntouched() {
    // With no brief, or only the calendar's in first place, an empty list is sent so that earlier
    // entries do not linger.
    if (m_briefings.isEmpty() || m_briefings.first().id == calendarBriefingID) {
        m_flagStore->updateUntouched({});
        return;
    }
    QStringList kept;
    // Always the newest brief, whichever one the card shows.
    for (const BriefingSection& section : m_briefings.first().sections()) {
        for (const BriefingItem& item : section.items) {
            if (m_flagStore->isPrio(item.id) || m_flagStore->isCleared(item.id)) continue;
            kept.append(item.markdown);
            // This break leaves only the section; the check below ends the outer loop. Sections
            // with 20 and 10 kept items give 20 + 5 = 25 lines.
            if (kept.size() == untouchedLimit) break;
        }
        if (kept.size() == untouchedLimit) break;
    }
    m_flagStore->updateUntouched(kept);
}

void NotchViewModel::pushReminders() {
    QStringList lines;
    for (const NotchTodo& todo : m_todoStore->todos()) {
        if (todo.done || !todo.remindAt) continue;
        QString line = todo.text + QStringLiteral(" \u2014 reminder set for ") +
                       dates::formatInUserCalendar(*todo.remindAt, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (todo.remindRepeat) line += QStringLiteral(" (repeats ") + *todo.remindRepeat + QStringLiteral(")");
        lines.append(line);
    }
    m_flagStore->updateReminders(lines);
}

void NotchViewModel::setBriefings(QList<Briefing> list) {
    // An equal list emits nothing, so a periodic reapply() without news leaves the bindings alone.
    if (list == m_briefings) return;
    m_briefings = std::move(list);
    emit briefingsChanged();
    // The shown brief and canGoOlder depend on the list as well, so this is emitted even if the
    // index stays the same.
    emit currentChanged();
}

void NotchViewModel::setCurrentIndex(int index) {
    if (index == m_currentIndex) return;
    m_currentIndex = index;
    emit currentChanged();
}

void NotchViewModel::setHasUnread(bool unread) {
    if (unread == m_hasUnread) return;
    m_hasUnread = unread;
    emit hasUnreadChanged();
}

void NotchViewModel::setHighlightTodoID(std::optional<QUuid> id) {
    if (id == m_highlightTodoID) return;
    m_highlightTodoID = id;
    emit highlightTodoIDChanged();
}

}  // namespace morvelle
