#pragma once

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "Solvane/Cards/TodoColumnState.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Support/CardFixture.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"

#include <QStringList>

namespace morvelle::test {

// The card's environment on the real todo store in a temporary folder, in Berlin time and the
// en_GB locale, with fakes behind the reminder notifications and the calendar, and the todo
// column's state on a hub of its own.
class TodoCardFixture : public CardFixture {
protected:
    TodoCardFixture() : CardFixture(Stores::real) {
        text::setCurrentLocaleOverride(QStringLiteral("en_GB"));
        notes.status = platform::AuthorizationStatus::Authorized;
        platform::UserNotificationCenter::setCurrent(&notes);
        calendarStore.defaultCalendar = platform::EventCalendar{QStringLiteral("home"), QStringLiteral("Home")};
        CalendarFallback::setShared(&calendarService);
        column.setEnvironment(environment.get());
    }
    ~TodoCardFixture() override {
        CalendarFallback::setShared(nullptr);
        platform::UserNotificationCenter::setCurrent(nullptr);
        text::setCurrentLocaleOverride(QString());
    }

    TodoStore& store() { return *environment->todoStore(); }

    // Adds open todos in this order.
    void add(std::initializer_list<const char*> texts) {
        for (const char* t : texts) store().add(QString::fromUtf8(t));
        runtime.runUntilIdle();
    }
    QStringList texts() {
        QStringList out;
        for (const Todo& t : store().todos()) out.append(t.text);
        return out;
    }
    QUuid idOf(const QString& text) {
        for (const Todo& t : store().todos())
            if (t.text == text) return t.id;
        ADD_FAILURE() << "no todo " << text.toStdString();
        return {};
    }
    const Todo* find(const QString& text) {
        for (const Todo& t : store().todos())
            if (t.text == text) return &t;
        return nullptr;
    }
    QString key(const QString& text) { return uuidText(idOf(text)); }
    QStringList pending() const { return notes.pendingIdentifiers(); }

    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    platform::FakeUserNotificationCenter notes{runtime};
    platform::FakeCalendarStore calendarStore;
    CalendarFallback calendarService{calendarStore};
    ScrollSwipeHub hub{runtime};
    TodoColumnState column{hub};
};

}  // namespace morvelle::test
