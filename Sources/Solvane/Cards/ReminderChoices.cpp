#include "Solvane/Cards/ReminderChoices.h"

#include "Foundation/Dates.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Solvane/Motion/AnimationTransaction.h"

namespace morvelle::reminders {

namespace {
constexpr Spring kTodoReminderSpring{0.3, 0.8};
constexpr int kTomorrowHour = 9;
}  // namespace

// The order must match Choice, since a row is known by its index; clear, row 4, comes last so that
// leaving it out shifts no other row.
QStringList titles(bool withClear) {
    QStringList out{inOneHourTitle, inThreeHoursTitle, tomorrowAtNineTitle, customTitle};
    if (withClear) out.append(clearTitle);
    return out;
}

// The hours are ignored when tomorrow is set. Three hours from 22:30 on an ordinary night gives
// 01:30 the next day.
std::optional<Instant> presetDate(int hours, bool tomorrow, Instant now, const QString& zoneId) {
    if (tomorrow) return dates::nextDayAt(now, kTomorrowHour, 0, zoneId);
    return dates::addComponents(now, 0, 0, 0, hours, 0, 0, zoneId);
}

std::optional<Instant> presetDate(Choice choice, Instant now, const QString& zoneId) {
    switch (choice) {
    case inOneHour:
        return presetDate(1, false, now, zoneId);
    case inThreeHours:
        return presetDate(3, false, now, zoneId);
    case tomorrowAtNine:
        return presetDate(0, true, now, zoneId);
    default:
        return std::nullopt;
    }
}

QStringList repeatValues() {
    return {never, QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly")};
}

// Must keep the order of repeatValues(), as a title and its value are matched by index alone.
QStringList repeatTitles() {
    return {QStringLiteral("Never"), QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};
}

// An unknown value such as "yearly" counts as no repeat, just like "never".
std::optional<QString> ruleOf(const QString& repeatValue) {
    if (repeatValue == never || !repeatValues().contains(repeatValue)) return std::nullopt;
    return repeatValue;
}

void addLinkedTodo(TodoStore& store, const BriefingItem& item, bool prio) {
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::undo()),
                                        [&] { store.addLinked(item.suggestedTodoText(), item.id, prio); });
}

std::optional<QUuid> setItemReminder(TodoStore& store, const BriefingItem& item, bool prio, Instant date,
                                     const std::optional<QString>& rule) {
    addLinkedTodo(store, item, prio);
    // A copy, so the id and text used below do not depend on the store's list while setReminder
    // changes it.
    std::optional<Todo> target;
    for (const Todo& t : store.todos()) {
        if (t.sourceItemKey == item.id && !t.done) {
            target = t;
            break;
        }
    }
    if (!target) return std::nullopt;
    store.setReminder(target->id, date, rule);
    ReminderScheduler::schedule(target->id, target->text, date, rule);
    return target->id;
}

void apply(TodoStore& store, const QUuid& id, const QString& text, Instant date, const std::optional<QString>& rule) {
    AnimationTransaction::withAnimation(Animation::fromSpring(kTodoReminderSpring),
                                        [&] { store.setReminder(id, date, rule); });
    ReminderScheduler::schedule(id, text, date, rule);
}

void clearReminder(TodoStore& store, const QUuid& id) {
    ReminderScheduler::cancel(id);
    AnimationTransaction::withAnimation(Animation::fromSpring(kTodoReminderSpring),
                                        [&] { store.setReminder(id, std::nullopt, std::nullopt); });
}

}  // namespace morvelle::reminders
