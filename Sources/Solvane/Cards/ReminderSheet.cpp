/*
 * Keeps the state behind the custom reminder sheet: one picked instant, its local calendar parts,
 * the month on show and the repeat value. The picking methods build a new instant and pass it to
 * setDate(), which holds it to the minimum, refreshes the parts and signals. The first date is
 * computed lazily by start(), which does its work once. show() moves the minimum to the moment it
 * is given, and that minimum stays in force after hide() until the next show().
 */
#include "Solvane/Cards/ReminderSheet.h"

#include "Foundation/Dates.h"
#include "Solvane/Cards/ReminderChoices.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace morvelle {

namespace {
const QString kMonthPattern = QStringLiteral("LLLL y");
const QString kDatePattern = QStringLiteral("EEE d MMM y, HH:mm");
const QString kDayPattern = QStringLiteral("EEE d MMM y");
}  // namespace

ReminderSheet::ReminderSheet(Instant now, QObject* parent)
    : QObject(parent), m_minimum(-INFINITY), m_shownFor(now), m_repeat(reminders::never) {}

void ReminderSheet::start() const {
    if (!m_shownFor) return;
    // The calendar is asked only once the date is wanted: every card has a sheet.
    auto* self = const_cast<ReminderSheet*>(this);
    const Instant now = *self->m_shownFor;
    // Cleared before setDate(), which calls start() again and would otherwise recurse without end.
    self->m_shownFor.reset();
    // This can run inside a property read, so the first values are set without change signals.
    const QSignalBlocker quiet(self);
    self->setDate(anHourAfter(now));
    self->showMonthOf(m_date);
}

Instant ReminderSheet::anHourAfter(Instant now) {
    return dates::addComponents(now, 0, 0, 0, 1, 0, 0).value_or(now);
}

void ReminderSheet::show(Instant now) {
    start();
    m_minimum = now;
    // A date equal to now also starts over. With 10:00 picked and the sheet opened at 10:30, the
    // date becomes 11:30.
    if (!(m_date > now)) setDate(anHourAfter(now));
    showMonthOf(m_date);
    if (m_open) return;
    m_open = true;
    emit openChanged();
}

void ReminderSheet::hide() {
    if (!m_open) return;
    m_open = false;
    emit openChanged();
}

void ReminderSheet::setSubject(const QString& subject, bool canClear) {
    if (subject == m_subject && canClear == m_canClear) return;
    m_subject = subject;
    m_canClear = canClear;
    emit subjectChanged();
}

QString ReminderSheet::dateText() const {
    start();
    return dates::formatInUserCalendar(m_date, kDatePattern);
}

QString ReminderSheet::dayText() const {
    start();
    return dates::formatInUserCalendar(m_date, kDayPattern);
}

void ReminderSheet::setDate(Instant date) {
    start();
    date = std::max(date, m_minimum);
    // Year 0 marks parts not yet filled, so the first call gets through even if the date equals
    // the initial 0.
    if (date == m_date && m_parts.year != 0) return;
    const dates::Components c = dates::components(date);
    m_date = date;
    m_parts = {c.year, c.month, c.day, c.hour, c.minute};
    emit dateChanged();
}

void ReminderSheet::setFromParts(int year, int month, int day, int hour, int minute) {
    start();
    const std::optional<Instant> t = dates::instantFromLocal(year, month, day, hour, minute, 0);
    if (t) setDate(*t);
}

void ReminderSheet::pickDay(int year, int month, int day) {
    setFromParts(year, month, day, m_parts.hour, m_parts.minute);
    showMonthOf(m_date);
}

void ReminderSheet::setHour(int hour) {
    if (hour < 0 || hour > 23) return;
    setFromParts(m_parts.year, m_parts.month, m_parts.day, hour, m_parts.minute);
}

void ReminderSheet::setMinute(int minute) {
    if (minute < 0 || minute > 59) return;
    setFromParts(m_parts.year, m_parts.month, m_parts.day, m_parts.hour, minute);
}

// A step back cannot pass the minimum: from 16:00 today with a minimum of 15:00 today, -1 asks for
// yesterday and setDate() lands on 15:00 today.
void ReminderSheet::stepDays(int days) {
    start();
    if (const std::optional<Instant> t = dates::addDays(m_date, days)) setDate(*t);
    showMonthOf(m_date);
}

// A day counts until its end: with a minimum of 15:00 on the 10th, the 10th passes because the
// 11th begins later, while the 9th fails. Picking the 10th with 09:00 as the time then ends at
// 15:00 through setDate().
bool ReminderSheet::isSelectable(int year, int month, int day) const {
    const std::optional<Instant> start = dates::instantFromLocal(year, month, day, 0, 0, 0);
    if (!start) return false;
    const std::optional<Instant> next = dates::addDays(*start, 1);
    return next && *next > m_minimum;
}

bool ReminderSheet::isChosen(int year, int month, int day) const {
    start();
    return year == m_parts.year && month == m_parts.month && day == m_parts.day;
}

void ReminderSheet::showMonthOf(Instant t) {
    const dates::Components c = dates::components(t);
    if (c.year == m_shownYear && c.month == m_shownMonth) return;
    m_shownYear = c.year;
    m_shownMonth = c.month;
    emit shownMonthChanged();
}

void ReminderSheet::showMonth(int delta) {
    start();
    // Counting months from year 0 lets delta cross years: December 2024 is 24299, plus 1 gives
    // 24300, which divides back into 2025 and month 1.
    int index = m_shownYear * 12 + (m_shownMonth - 1) + delta;
    // Before the first show() the minimum is minus infinity, which has no month to stop at.
    if (std::isfinite(m_minimum)) {
        const dates::Components first = dates::components(m_minimum);
        index = std::max(index, first.year * 12 + first.month - 1);
    }
    const int year = index / 12, month = index % 12 + 1;
    if (year == m_shownYear && month == m_shownMonth) return;
    m_shownYear = year;
    m_shownMonth = month;
    emit shownMonthChanged();
}

bool ReminderSheet::canShowEarlierMonth() const {
    start();
    if (!std::isfinite(m_minimum)) return true;
    const dates::Components first = dates::components(m_minimum);
    return m_shownYear * 12 + m_shownMonth > first.year * 12 + first.month;
}

QString ReminderSheet::shownMonthTitle() const {
    start();
    const std::optional<Instant> t = dates::instantFromLocal(m_shownYear, m_shownMonth, 15, 12, 0, 0);
    return t ? dates::formatInUserCalendar(*t, kMonthPattern) : QString();
}

void ReminderSheet::setRepeatValue(const QString& value) {
    // Unknown values are dropped, so m_repeat stays one of repeatValues() and repeatIndex() finds
    // it.
    if (value == m_repeat || !reminders::repeatValues().contains(value)) return;
    m_repeat = value;
    emit repeatChanged();
}

int ReminderSheet::repeatIndex() const {
    return int(reminders::repeatValues().indexOf(m_repeat));
}

void ReminderSheet::setRepeatIndex(int index) {
    const QStringList values = reminders::repeatValues();
    if (index >= 0 && index < values.size()) setRepeatValue(values[index]);
}

QStringList ReminderSheet::repeatTitles() const {
    return reminders::repeatTitles();
}

std::optional<QString> ReminderSheet::rule() const {
    return reminders::ruleOf(m_repeat);
}

}  // namespace morvelle
