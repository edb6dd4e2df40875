#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace morvelle {

class TodoStore;

// The reminder choices of the quick menus and the custom sheet, on a bullet and on a todo. A
// reminder always belongs to a todo: it is stored on the todo and announced by the notification
// "todo-" plus the todo's id. Main thread only; the clock and the zone are the caller's.
namespace reminders {

// The rows of a reminder page, by index.
enum Choice { inOneHour = 0, inThreeHours = 1, tomorrowAtNine = 2, custom = 3, clear = 4 };

inline const QString inOneHourTitle = QStringLiteral("In 1 hour");
inline const QString inThreeHoursTitle = QStringLiteral("In 3 hours");
inline const QString tomorrowAtNineTitle = QStringLiteral("Tomorrow at 9:00");
inline const QString customTitle = QStringLiteral("Custom\u2026");
inline const QString clearTitle = QStringLiteral("Clear reminder");

// "In 1 hour", "In 3 hours", "Tomorrow at 9:00", "Custom…", and "Clear reminder" when asked.
QStringList titles(bool withClear);

// The seconds the sheet waits after "Custom…" before it opens, once the menu has gone.
constexpr double customSheetDelay = 0.18;

// A preset's date: with tomorrow the next calendar day at 09:00 (the first time after a gap
// where a clock change skips nine), else now plus the hours by the calendar. Absent only when
// the calendar yields none.
std::optional<Instant> presetDate(int hours, bool tomorrow, Instant now, const QString& zoneId = {});
// The date of a menu row (0 to 2); absent for any other row.
std::optional<Instant> presetDate(Choice choice, Instant now, const QString& zoneId = {});

// The repeat picker's values, in its order; "never" stands for a one-off reminder and is never
// stored.
inline const QString never = QStringLiteral("never");
QStringList repeatValues();  // "never", "daily", "weekly", "monthly"
QStringList repeatTitles();  // "Never", "Daily", "Weekly", "Monthly"
std::optional<QString> ruleOf(const QString& repeatValue);

// A bullet becomes a todo linked to it (or links the todo of equal text), inside the spring of
// "Add to Todos": the bullet's suggested text, its key and its PRIO state.
void addLinkedTodo(TodoStore& store, const BriefingItem& item, bool prio);

// The bullet path: links the bullet, then gives the first open todo linked to it the reminder
// and schedules its notification. Without an open linked todo nothing is stored or scheduled
// (the linking stays). The id of the todo that got the reminder, if one did.
std::optional<QUuid> setItemReminder(TodoStore& store, const BriefingItem& item, bool prio, Instant date,
                                     const std::optional<QString>& rule);

// The todo path: stores the reminder on the todo, then schedules its notification with the text.
void apply(TodoStore& store, const QUuid& id, const QString& text, Instant date, const std::optional<QString>& rule);

// Removes the pending notification, then both stored fields.
void clearReminder(TodoStore& store, const QUuid& id);

}  // namespace reminders
}  // namespace morvelle
