#pragma once

#include "Foundation/Instant.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvelle {

// The custom reminder sheet of a card: the date and time picked (day on a month grid, hour and
// minute) and the repeat rule. Both start once, when the card is first shown (an hour ahead,
// "never") and keep what the user last picked across openings; a date that has passed by the
// time the sheet opens starts over an hour ahead, and no date before the moment the sheet
// opened can be picked, so a one-off reminder is never set in the past. Local time of the user's
// zone. Main thread.
class ReminderSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quick menu of its card.")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY subjectChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY subjectChanged)
    Q_PROPERTY(double date READ date NOTIFY dateChanged)
    Q_PROPERTY(int year READ year NOTIFY dateChanged)
    Q_PROPERTY(int month READ month NOTIFY dateChanged)  // 1 to 12
    Q_PROPERTY(int day READ day NOTIFY dateChanged)
    Q_PROPERTY(int hour READ hour NOTIFY dateChanged)
    Q_PROPERTY(int minute READ minute NOTIFY dateChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY dateChanged)
    // The earliest instant that can be picked (the moment the sheet opened).
    Q_PROPERTY(double minimum READ minimum NOTIFY openChanged)
    // The month the grid shows (1 to 12), which the arrows page through.
    Q_PROPERTY(int shownYear READ shownYear NOTIFY shownMonthChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY shownMonthChanged)
    Q_PROPERTY(QString shownMonthTitle READ shownMonthTitle NOTIFY shownMonthChanged)
    Q_PROPERTY(bool canShowEarlierMonth READ canShowEarlierMonth NOTIFY shownMonthChanged)
    Q_PROPERTY(QString repeatValue READ repeatValue WRITE setRepeatValue NOTIFY repeatChanged)
    Q_PROPERTY(int repeatIndex READ repeatIndex WRITE setRepeatIndex NOTIFY repeatChanged)
    Q_PROPERTY(QStringList repeatTitles READ repeatTitles CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString whenLabel READ whenLabel CONSTANT)
    Q_PROPERTY(QString repeatLabel READ repeatLabel CONSTANT)
    Q_PROPERTY(QString setLabel READ setLabel CONSTANT)
    Q_PROPERTY(QString clearLabel READ clearLabel CONSTANT)

public:
    // Made when the card is first shown: an hour after now (now when the calendar gives none).
    explicit ReminderSheet(Instant now, QObject* parent = nullptr);

    bool isOpen() const { return m_open; }
    // Opening: a picked date that is no longer ahead of now starts over an hour ahead; nothing
    // before now can be picked while it is open.
    void show(Instant now);
    void hide();

    const QString& subject() const { return m_subject; }
    bool canClear() const { return m_canClear; }
    void setSubject(const QString& subject, bool canClear);

    Instant date() const { return start(), m_date; }
    Instant minimum() const { return m_minimum; }
    int year() const { return start(), m_parts.year; }
    int month() const { return start(), m_parts.month; }
    int day() const { return start(), m_parts.day; }
    int hour() const { return start(), m_parts.hour; }
    int minute() const { return start(), m_parts.minute; }
    QString dateText() const;
    QString dayText() const;
    // Sets the date, no earlier than the sheet's minimum.
    void setDate(Instant date);

    int shownYear() const { return start(), m_shownYear; }
    int shownMonth() const { return start(), m_shownMonth; }
    QString shownMonthTitle() const;
    bool canShowEarlierMonth() const;
    Q_INVOKABLE void showMonth(int delta);

    // The picker's parts (month 1 to 12); each keeps the others and the date no earlier than
    // the minimum. A day or time that names no instant changes nothing.
    Q_INVOKABLE void pickDay(int year, int month, int day);
    Q_INVOKABLE void setHour(int hour);
    Q_INVOKABLE void setMinute(int minute);
    // The keyboard on the grid: a day or a week on.
    Q_INVOKABLE void stepDays(int days);
    // Whether a day of the grid can be picked (some of it lies at or after the minimum), and
    // whether it is the picked one.
    Q_INVOKABLE bool isSelectable(int year, int month, int day) const;
    Q_INVOKABLE bool isChosen(int year, int month, int day) const;

    const QString& repeatValue() const { return m_repeat; }
    void setRepeatValue(const QString& value);
    int repeatIndex() const;
    void setRepeatIndex(int index);
    QStringList repeatTitles() const;
    // Absent for "never".
    std::optional<QString> rule() const;

    static QString title() { return QStringLiteral("Remind me about"); }
    static QString whenLabel() { return QStringLiteral("When"); }
    static QString repeatLabel() { return QStringLiteral("Repeat"); }
    static QString setLabel() { return QStringLiteral("Set Reminder"); }
    static QString clearLabel() { return QStringLiteral("Clear"); }

signals:
    void openChanged();
    void subjectChanged();
    void dateChanged();
    void shownMonthChanged();
    void repeatChanged();

private:
    struct Parts {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    };
    // Sets the first date from the moment the card was shown, once, when it is first wanted.
    void start() const;
    void setFromParts(int year, int month, int day, int hour, int minute);
    void showMonthOf(Instant t);
    static Instant anHourAfter(Instant now);

    bool m_open = false;
    QString m_subject;
    bool m_canClear = false;
    Instant m_date = 0;
    Instant m_minimum = 0;
    std::optional<Instant> m_shownFor;  // until start()
    Parts m_parts;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    QString m_repeat;
};

}  // namespace morvelle
