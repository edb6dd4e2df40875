/*
 * Checks how dates, times and spans are found in short texts, against a fixed "now" so that the
 * results don't depend on the day of the run. Most tests are tables: each row gives a locale, a
 * moment, a text and the expected instant, length and matched words, and check() runs one row
 * through a fresh detector. Separate tests cover clock changes, texts that must yield nothing, the
 * unit of the reported range, and the convenience function that takes its locale and zone from
 * process-wide settings.
 */
#include "Foundation/DateDetector.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;

namespace {

// A zone with summer time: two hours ahead of UTC in the June cases, one hour ahead in the winter
// ones.
const QString kBerlin = QStringLiteral("Europe/Berlin");

// A wall-clock reading without a zone or seconds; it becomes an instant only through berlin().
struct Local {
    int year, month, day, hour, minute;
};

// The optional is dereferenced unchecked, so callers must pass a date and time that exist.
// kWednesday, 10:00 in Berlin, comes out as 08:00 UTC.
Instant berlin(Local t) {
    return *dates::instantFromLocal(t.year, t.month, t.day, t.hour, t.minute, 0, kBerlin);
}

// States an expected instant without going through Berlin's rules, which the clock-change test
// needs: there a local time may be skipped or occur twice.
Instant utc(int y, int mo, int d, int h, int mi) {
    return *dates::instantFromLocal(y, mo, d, h, mi, 0, QStringLiteral("UTC"));
}

// Wednesday 10 June 2026, 10:00 in Berlin.
constexpr Local kWednesday{2026, 6, 10, 10, 0};

// One table row. The duration is 0 when the text names no span, and the phrase must match the text
// exactly, with its case, punctuation and any leading word such as "at" or "on".
struct Case {
    const char* locale;
    Local now;
    const char* text;
    Local expected;      // in Berlin
    double duration;     // seconds
    const char* phrase;  // the matched range
};

// Builds a new detector on each call, so no row can depend on an earlier one. The text is read in
// Berlin whatever the locale, which keeps language and zone apart.
std::optional<DetectedDate> detect(const char* locale, Local now, const QString& text) {
    const DateDetector detector(QString::fromUtf8(locale), kBerlin);
    return detector.firstMatch(text, berlin(now));
}

// Runs one row and compares instant, length and matched words. A failed ASSERT_TRUE returns from
// this function alone, so the calling loop still goes on to the next row.
void check(const Case& c) {
    const QString text = QString::fromUtf8(c.text);
    // Adds locale and text to each failure below; without it a failing row of the table could not
    // be told from the others.
    SCOPED_TRACE(std::string(c.locale) + ": " + c.text);
    const std::optional<DetectedDate> found = detect(c.locale, c.now, text);
    ASSERT_TRUE(found.has_value());
    // Compares the formatted local times first, so that a failure shows readable dates.
    EXPECT_EQ(
        dates::format(found->date, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX"), kBerlin),
        dates::format(berlin(c.expected), QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX"), kBerlin));
    // The format stops at minutes; this comparison also catches stray seconds.
    EXPECT_EQ(found->date, berlin(c.expected));
    // Exact comparison of doubles is fine here, since the expected values are whole seconds.
    EXPECT_EQ(found->duration, c.duration);
    EXPECT_EQ(text.mid(found->start, found->length), QString::fromUtf8(c.phrase));
}

// With now at 10:00, a clock time that is still ahead stays on today and a passed one moves on:
// "at 11" is today, while "at 9:30" is tomorrow, because en_GB reads hours with minutes on a
// 24-hour clock. A bare hour may mean either half of the day, so "at 9" becomes 21:00 today. Dates
// roll forward in the same way: "9 May" has passed and gives 2027, and "29 February" waits for
// 2028, the next leap year.
TEST(DateDetector, TimesDaysAndDatesFromWednesdayMorning) {
    // The array takes its length from the rows, so a row can be added without touching a count. In
    // the spans a single am/pm mark may serve both ends, as in "3-4pm", or leave the start in the
    // morning, as in "11-1pm", which lasts 7200 seconds from 11:00. Where a text holds two dates
    // only the first counts: "Today is 10 June" must report "Today". The slash dates differ by
    // locale, with "12/06" being 12 June in en_GB and 6 December in en_US.
    const std::array cases{
        // Times: the next occurrence.
        Case{"en_GB", kWednesday, "Standup 14:00", {2026, 6, 10, 14, 0}, 0, "14:00"},
        Case{"en_GB", kWednesday, "Call the bank at 9:30", {2026, 6, 11, 9, 30}, 0, "at 9:30"},
        Case{"en_GB", kWednesday, "Pay rent 3pm", {2026, 6, 10, 15, 0}, 0, "3pm"},
        Case{"en_GB", kWednesday, "Dentist 3:30 pm", {2026, 6, 10, 15, 30}, 0, "3:30 pm"},
        Case{"en_GB", kWednesday, "Pick up at 9.45 a.m.", {2026, 6, 11, 9, 45}, 0, "at 9.45 a.m."},
        Case{"en_GB", kWednesday, "Email Ann at 11", {2026, 6, 10, 11, 0}, 0, "at 11"},
        Case{"en_GB", kWednesday, "Lunch at 12", {2026, 6, 10, 12, 0}, 0, "at 12"},
        Case{"en_GB", kWednesday, "Night bus 0:00", {2026, 6, 11, 0, 0}, 0, "0:00"},
        Case{"en_GB", kWednesday, "Noon call 12pm", {2026, 6, 10, 12, 0}, 0, "12pm"},
        Case{"en_GB", kWednesday, "Backup 12am", {2026, 6, 11, 0, 0}, 0, "12am"},
        Case{"en_GB", kWednesday, "Run at 7 o'clock", {2026, 6, 10, 19, 0}, 0, "at 7 o'clock"},
        // Relative days; a day without a time is at midday, tonight at 20:00.
        Case{"en_GB", kWednesday, "Submit report today", {2026, 6, 10, 12, 0}, 0, "today"},
        Case{"en_GB", kWednesday, "Pack tonight", {2026, 6, 10, 20, 0}, 0, "tonight"},
        Case{"en_GB", kWednesday, "Buy milk TOMORROW", {2026, 6, 11, 12, 0}, 0, "TOMORROW"},
        Case{"en_GB", kWednesday, "Sent it yesterday", {2026, 6, 9, 12, 0}, 0, "yesterday"},
        Case{"en_GB", kWednesday, "Visit the day after tomorrow", {2026, 6, 12, 12, 0}, 0, "day after tomorrow"},
        // Weekdays.
        Case{"en_GB", kWednesday, "Gym on Friday", {2026, 6, 12, 12, 0}, 0, "on Friday"},
        Case{"en_GB", kWednesday, "Review next Monday", {2026, 6, 15, 12, 0}, 0, "next Monday"},
        Case{"en_GB", kWednesday, "Fri: send invoice", {2026, 6, 12, 12, 0}, 0, "Fri"},
        Case{"en_GB", kWednesday, "Market SAT", {2026, 6, 13, 12, 0}, 0, "SAT"},
        Case{"en_GB", kWednesday, "Sat: market", {2026, 6, 13, 12, 0}, 0, "Sat"},
        Case{"en_GB", kWednesday, "Shop on Sat with Ann", {2026, 6, 13, 12, 0}, 0, "on Sat"},
        Case{"de_DE", kWednesday, "Mo. einkaufen", {2026, 6, 15, 12, 0}, 0, "Mo."},
        Case{"en_GB", kWednesday, "Team lunch Wednesday", {2026, 6, 10, 12, 0}, 0, "Wednesday"},
        Case{"en_GB", kWednesday, "Retro next Wednesday", {2026, 6, 17, 12, 0}, 0, "next Wednesday"},
        Case{"en_GB", kWednesday, "Missed it last Tuesday", {2026, 6, 9, 12, 0}, 0, "last Tuesday"},
        // Dates: without a year the next such day not before today.
        Case{"en_GB", kWednesday, "Party 12 June", {2026, 6, 12, 12, 0}, 0, "12 June"},
        Case{"en_GB", kWednesday, "Party June 12th", {2026, 6, 12, 12, 0}, 0, "June 12th"},
        Case{"en_GB", kWednesday, "Party on the 12th of June", {2026, 6, 12, 12, 0}, 0, "on the 12th of June"},
        Case{"en_GB", kWednesday, "Renew passport 12 Jun 2027", {2027, 6, 12, 12, 0}, 0, "12 Jun 2027"},
        Case{"en_GB", kWednesday, "Renew passport June 12, 2027", {2027, 6, 12, 12, 0}, 0, "June 12, 2027"},
        Case{"en_GB", kWednesday, "Taxes 9 May", {2027, 5, 9, 12, 0}, 0, "9 May"},
        Case{"en_GB", kWednesday, "Today is 10 June", {2026, 6, 10, 12, 0}, 0, "Today"},
        Case{"en_GB", kWednesday, "Deadline 2026-06-12", {2026, 6, 12, 12, 0}, 0, "2026-06-12"},
        Case{"en_GB", kWednesday, "Deadline 12/06", {2026, 6, 12, 12, 0}, 0, "12/06"},
        Case{"en_US", kWednesday, "Deadline 12/06", {2026, 12, 6, 12, 0}, 0, "12/06"},
        Case{"en_GB", kWednesday, "Deadline 12/06/2027", {2027, 6, 12, 12, 0}, 0, "12/06/2027"},
        Case{"en_US", kWednesday, "Deadline 12/06/2027", {2027, 12, 6, 12, 0}, 0, "12/06/2027"},
        Case{"en_US", kWednesday, "Deadline 6/12/27", {2027, 6, 12, 12, 0}, 0, "6/12/27"},
        Case{"en_GB", kWednesday, "Leap day 29 February", {2028, 2, 29, 12, 0}, 0, "29 February"},
        Case{"en_GB", kWednesday, "Fri 12 June", {2026, 6, 12, 12, 0}, 0, "Fri 12 June"},
        // The weekday gives way to the date after it.
        Case{
            "en_GB", kWednesday, "Party Monday, the 12th of June", {2026, 6, 12, 12, 0}, 0, "Monday, the 12th of June"},
        // A day with a time, either way round.
        Case{"en_GB", kWednesday, "Call tomorrow at 3pm", {2026, 6, 11, 15, 0}, 0, "tomorrow at 3pm"},
        Case{"en_GB", kWednesday, "Call 3pm tomorrow", {2026, 6, 11, 15, 0}, 0, "3pm tomorrow"},
        Case{"en_GB", kWednesday, "Sync Friday 14:00", {2026, 6, 12, 14, 0}, 0, "Friday 14:00"},
        Case{"en_GB", kWednesday, "Sync Fri, 14:00", {2026, 6, 12, 14, 0}, 0, "Fri, 14:00"},
        Case{"en_GB", kWednesday, "Sync 9:30 on Friday", {2026, 6, 12, 9, 30}, 0, "9:30 on Friday"},
        Case{"en_GB", kWednesday, "Flight June 12 at 9:30", {2026, 6, 12, 9, 30}, 0, "June 12 at 9:30"},
        Case{"en_GB", kWednesday, "Flight 12/06 at 07:15", {2026, 6, 12, 7, 15}, 0, "12/06 at 07:15"},
        Case{"en_GB", kWednesday, "Call Sam today at 9", {2026, 6, 10, 21, 0}, 0, "today at 9"},
        Case{"en_GB", kWednesday, "Call Sam at 9 with notes", {2026, 6, 10, 21, 0}, 0, "at 9"},
        Case{"en_GB", kWednesday, "Call the bank at 11 asap", {2026, 6, 10, 11, 0}, 0, "at 11"},
        Case{"en_GB", kWednesday, "Call Sam at 3 on Friday", {2026, 6, 12, 15, 0}, 0, "at 3 on Friday"},
        Case{"en_GB", kWednesday, "Run tomorrow at 7", {2026, 6, 11, 7, 0}, 0, "tomorrow at 7"},
        Case{"en_GB", kWednesday, "Drinks tonight at 9", {2026, 6, 10, 21, 0}, 0, "tonight at 9"},
        Case{"en_GB", kWednesday, "Drinks tonight 10:30", {2026, 6, 10, 22, 30}, 0, "tonight 10:30"},
        Case{"en_GB", kWednesday, "Fireworks tonight at 12", {2026, 6, 11, 0, 0}, 0, "tonight at 12"},
        // Spans and durations.
        Case{"en_GB", kWednesday, "Call 3-4pm", {2026, 6, 10, 15, 0}, 3600, "3-4pm"},
        Case{"en_GB", kWednesday, "Brunch 11-1pm", {2026, 6, 10, 11, 0}, 7200, "11-1pm"},
        Case{"en_GB", kWednesday, "Meeting 14:00-15:30", {2026, 6, 10, 14, 0}, 5400, "14:00-15:30"},
        Case{"en_GB", kWednesday, "Meeting 14:00 \u2013 15:30", {2026, 6, 10, 14, 0}, 5400, "14:00 \u2013 15:30"},
        Case{"en_GB", kWednesday, "Call 3 - 4pm", {2026, 6, 10, 15, 0}, 3600, "3 - 4pm"},
        // 10:00 is not later than now: tomorrow's.
        Case{"en_GB", kWednesday, "Sync 10am-2pm", {2026, 6, 11, 10, 0}, 4 * 3600, "10am-2pm"},
        // Read as the evening, the span would run past midnight: the next daytime one.
        Case{"en_GB", kWednesday, "Office hours from 9 to 5", {2026, 6, 11, 9, 0}, 8 * 3600, "from 9 to 5"},
        Case{"en_GB", kWednesday, "Rehearsal from 9 to 11", {2026, 6, 10, 21, 0}, 2 * 3600, "from 9 to 11"},
        Case{"en_GB", kWednesday, "Workshop 9:00 to 10:30", {2026, 6, 11, 9, 0}, 5400, "9:00 to 10:30"},
        Case{"en_GB", kWednesday, "Night shift 22:00-06:00", {2026, 6, 10, 22, 0}, 8 * 3600, "22:00-06:00"},
        Case{"en_GB", kWednesday, "Sync Friday 14:00-15:00", {2026, 6, 12, 14, 0}, 3600, "Friday 14:00-15:00"},
        Case{"en_GB",
             kWednesday,
             "Study tomorrow 10:00 for 2 hours",
             {2026, 6, 11, 10, 0},
             7200,
             "tomorrow 10:00 for 2 hours"},
        Case{"en_GB",
             kWednesday,
             "Call mum tomorrow for 30 minutes",
             {2026, 6, 11, 12, 0},
             1800,
             "tomorrow for 30 minutes"},
        Case{"en_GB", kWednesday, "Walk at 5pm for 1.5 hours", {2026, 6, 10, 17, 0}, 5400, "at 5pm for 1.5 hours"},
        Case{"en_GB", kWednesday, "Nap 14:00 for an hour", {2026, 6, 10, 14, 0}, 3600, "14:00 for an hour"},
        Case{"en_GB",
             kWednesday,
             "Yoga at 6pm for 1 hour 30 minutes",
             {2026, 6, 10, 18, 0},
             5400,
             "at 6pm for 1 hour 30 minutes"},
        // The first date wins.
        Case{"en_GB", kWednesday, "Move Friday's call to Monday", {2026, 6, 12, 12, 0}, 0, "Friday"},
        Case{"en_GB", kWednesday, "Order 2 pizzas for 8pm", {2026, 6, 10, 20, 0}, 0, "8pm"},
    };
    // A failing row does not hide the rows after it.
    for (const Case& c : cases) check(c);
}

// The same words under different locales: at 10:00, "at 9:30" is 21:30 today in en_US but 09:30
// tomorrow in en_GB. The leading zero of "09:30" settles it as morning even in en_US. "um 10 Uhr"
// names the present minute, which does not count as still ahead, so the result is the next day.
TEST(DateDetector, TheLocalesOrderNamesAndClock) {
    // The texts hold non-ASCII letters and are decoded as UTF-8 in check(). The row with digits of
    // another script spells 14:30, and its phrase must come back in those same digits, not
    // converted ones.
    const std::array cases{
        // German names and ICU's German words for days.
        Case{"de_DE", kWednesday, "Party 12. Juni", {2026, 6, 12, 12, 0}, 0, "12. Juni"},
        Case{"de_DE", kWednesday, "Steuer 3. März 2027", {2027, 3, 3, 12, 0}, 0, "3. März 2027"},
        Case{"de_DE", kWednesday, "Zahnarzt 5. Mai", {2027, 5, 5, 12, 0}, 0, "5. Mai"},
        Case{"de_DE", kWednesday, "Abgabe 12. Dez.", {2026, 12, 12, 12, 0}, 0, "12. Dez."},
        Case{"de_DE", kWednesday, "Sport Freitag 14:00", {2026, 6, 12, 14, 0}, 0, "Freitag 14:00"},
        Case{"de_DE", kWednesday, "Sport Fr. 18:30", {2026, 6, 12, 18, 30}, 0, "Fr. 18:30"},
        Case{"de_DE", kWednesday, "Einkaufen morgen", {2026, 6, 11, 12, 0}, 0, "morgen"},
        Case{"de_DE", kWednesday, "Einkaufen übermorgen 17:00", {2026, 6, 12, 17, 0}, 0, "übermorgen 17:00"},
        Case{"de_DE", kWednesday, "Anrufen heute 16:00", {2026, 6, 10, 16, 0}, 0, "heute 16:00"},
        Case{"de_DE", kWednesday, "Review nächsten Montag", {2026, 6, 15, 12, 0}, 0, "nächsten Montag"},
        // The locale's word before a time and its word for an hour on a 24-hour clock.
        Case{"de_DE", kWednesday, "Review nächsten Montag um 9", {2026, 6, 15, 9, 0}, 0, "nächsten Montag um 9"},
        Case{"de_DE", kWednesday, "Anruf um 10 Uhr", {2026, 6, 11, 10, 0}, 0, "um 10 Uhr"},
        Case{"de_DE", kWednesday, "Sprechstunde 10-12 Uhr", {2026, 6, 11, 10, 0}, 2 * 3600, "10-12 Uhr"},
        Case{"de_DE", kWednesday, "Party 12.06. 19 Uhr", {2026, 6, 12, 19, 0}, 0, "12.06. 19 Uhr"},
        Case{"pt_BR", kWednesday, "Dentista amanhã às 15:00", {2026, 6, 11, 15, 0}, 0, "amanhã às 15:00"},
        Case{"fr_FR", kWednesday, "Réunion demain à 14:00", {2026, 6, 11, 14, 0}, 0, "demain à 14:00"},
        Case{"fr_FR", kWednesday, "Sport mardi 18:00", {2026, 6, 16, 18, 0}, 0, "mardi 18:00"},
        // The words of the locale's long date.
        Case{"es_ES", kWednesday, "Boda 12 de junio de 2027", {2027, 6, 12, 12, 0}, 0, "12 de junio de 2027"},
        Case{"de_DE", kWednesday, "Abgabe 12.06.", {2026, 6, 12, 12, 0}, 0, "12.06."},
        Case{"de_DE", kWednesday, "Abgabe 12.06.2027", {2027, 6, 12, 12, 0}, 0, "12.06.2027"},
        Case{"de_DE", kWednesday, "Abgabe 12/06", {2026, 6, 12, 12, 0}, 0, "12/06"},
        // English beside the locale's own names.
        Case{"de_DE", kWednesday, "Call tomorrow at 3pm", {2026, 6, 11, 15, 0}, 0, "tomorrow at 3pm"},
        Case{"de_DE", kWednesday, "Party June 12", {2026, 6, 12, 12, 0}, 0, "June 12"},
        // A 12-hour clock: an hour without am/pm is whichever half comes next; on another day
        // 1-6 is the afternoon. A 24-hour clock takes it as written.
        Case{"en_US", kWednesday, "Call at 9:30", {2026, 6, 10, 21, 30}, 0, "at 9:30"},
        Case{"en_GB", kWednesday, "Call at 9:30", {2026, 6, 11, 9, 30}, 0, "at 9:30"},
        Case{"en_US", kWednesday, "Call 09:30", {2026, 6, 11, 9, 30}, 0, "09:30"},
        Case{"en_US", kWednesday, "Pick up Friday 5:00", {2026, 6, 12, 17, 0}, 0, "Friday 5:00"},
        Case{"en_GB", kWednesday, "Pick up Friday 5:00", {2026, 6, 12, 5, 0}, 0, "Friday 5:00"},
        Case{"en_US", kWednesday, "Workshop 9:00 to 10:30", {2026, 6, 10, 21, 0}, 5400, "9:00 to 10:30"},
        // Digits of another script.
        Case{"en_GB",
             kWednesday,
             "Call \u0661\u0664:\u0663\u0660",
             {2026, 6, 10, 14, 30},
             0,
             "\u0661\u0664:\u0663\u0660"},
    };
    for (const Case& c : cases) check(c);
}

// Moves now to the edges, where adding a day changes the month or year. At 23:59 both "at 9" and
// "at 3" fall on the next day, but one gives 09:00 and the other 15:00, since small bare hours are
// taken as afternoon there. "31 December" asked on 1 January 2027 must stay in 2027.
TEST(DateDetector, MidnightAndYearEnds) {
    constexpr Local lastMinute{2026, 6, 10, 23, 59};
    // A Thursday, so "Friday", "tomorrow" and "1 January" all have to lead to the same day in
    // 2027.
    constexpr Local newYearsEve{2026, 12, 31, 22, 0};
    const std::array cases{
        Case{"en_GB", lastMinute, "Buy milk tomorrow", {2026, 6, 11, 12, 0}, 0, "tomorrow"},
        Case{"en_GB", lastMinute, "Night bus 00:00", {2026, 6, 11, 0, 0}, 0, "00:00"},
        Case{"en_GB", lastMinute, "Call at 9", {2026, 6, 11, 9, 0}, 0, "at 9"},
        Case{"en_GB", lastMinute, "Call at 3", {2026, 6, 11, 15, 0}, 0, "at 3"},
        // Today is Wednesday and its midday has passed: next week's.
        Case{"en_GB", lastMinute, "Team lunch Wednesday", {2026, 6, 17, 12, 0}, 0, "Wednesday"},
        Case{"en_GB", {2026, 6, 11, 0, 0}, "Submit today", {2026, 6, 11, 12, 0}, 0, "today"},
        Case{"en_GB", newYearsEve, "Buy milk tomorrow", {2027, 1, 1, 12, 0}, 0, "tomorrow"},
        Case{"en_GB", newYearsEve, "Brunch 1 January", {2027, 1, 1, 12, 0}, 0, "1 January"},
        Case{"en_GB", newYearsEve, "Brunch Friday", {2027, 1, 1, 12, 0}, 0, "Friday"},
        Case{"en_GB", newYearsEve, "Call 9:30", {2027, 1, 1, 9, 30}, 0, "9:30"},
        Case{"en_GB", newYearsEve, "Countdown 23:59", {2026, 12, 31, 23, 59}, 0, "23:59"},
        Case{"en_GB", newYearsEve, "Party 31/12 23:30", {2026, 12, 31, 23, 30}, 0, "31/12 23:30"},
        Case{"en_GB", newYearsEve, "Party 23:30-00:30", {2026, 12, 31, 23, 30}, 3600, "23:30-00:30"},
        Case{"en_GB", newYearsEve, "Recap 2 Jan", {2027, 1, 2, 12, 0}, 0, "2 Jan"},
        Case{"en_GB", {2027, 1, 1, 9, 0}, "Review 31 December", {2027, 12, 31, 12, 0}, 0, "31 December"},
    };
    for (const Case& c : cases) check(c);
}

// Expected instants are given in UTC, which shows the offset that was applied: 9:00 on Saturday 28
// March is 08:00 UTC, while 9:00 on the Sunday after the change is 07:00 UTC. Adding 24 hours to
// Saturday's instant would be an hour off.
TEST(DateDetector, ClockChangesInBerlin) {
    // The spring change skips 02:00-03:00 on Sunday 29 March 2026; the autumn one repeats
    // 02:00-03:00 on Sunday 25 October 2026.
    const DateDetector detector(QStringLiteral("en_GB"), kBerlin);
    // Two days before the spring change, so "Saturday" and "Sunday" fall on either side of it.
    const Instant friday = berlin({2026, 3, 27, 10, 0});
    // Carries its own now, because the rows start from different days, and has no locale or
    // phrase, as only instant and length matter here.
    struct Expected {
        const char* text;
        Instant now, date;
        double duration;
    };
    // Lengths are real elapsed time. In spring "01:00-04:00" runs from 00:00 to 02:00 UTC, two
    // hours; in autumn it runs from 23:00 to 03:00 UTC, four hours. "02:30-03:00" is the odd one:
    // the skipped start becomes 01:30 UTC and the end is 01:00 UTC, before it, so the length must
    // be 0 and not negative.
    const std::array cases{
        Expected{"Sunday 9:00", friday, utc(2026, 3, 29, 7, 0), 0},
        Expected{"Saturday 9:00", friday, utc(2026, 3, 28, 8, 0), 0},
        // A skipped time reads with the offset before the change.
        Expected{"Sunday 2:30", friday, utc(2026, 3, 29, 1, 30), 0},
        Expected{"Sunday 01:30-03:30", friday, utc(2026, 3, 29, 0, 30), 3600},
        Expected{"Sunday 01:00-04:00", friday, utc(2026, 3, 29, 0, 0), 2 * 3600},
        Expected{"Sunday 02:30-03:00", friday, utc(2026, 3, 29, 1, 30), 0},
        Expected{"tomorrow 9:00", berlin({2026, 3, 28, 22, 0}), utc(2026, 3, 29, 7, 0), 0},
        Expected{"tomorrow", berlin({2026, 3, 28, 22, 0}), utc(2026, 3, 29, 10, 0), 0},
        Expected{"9:00", berlin({2026, 3, 29, 1, 0}), utc(2026, 3, 29, 7, 0), 0},
        // A repeated time is its first occurrence; a span over the change lasts what the clock says plus the hour.
        Expected{"Sunday 2:30", berlin({2026, 10, 23, 10, 0}), utc(2026, 10, 25, 0, 30), 0},
        Expected{"Sunday 01:00-04:00", berlin({2026, 10, 23, 10, 0}), utc(2026, 10, 24, 23, 0), 4 * 3600},
        Expected{"Monday 9:00", berlin({2026, 10, 23, 10, 0}), utc(2026, 10, 26, 8, 0), 0},
    };
    // All rows share one detector, so this also requires that a call leaves nothing behind that
    // changes the next.
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DetectedDate> found = detector.firstMatch(QString::fromUtf8(c.text), c.now);
        // Unlike in check(), this assertion stands in the test body, so a missing match ends the
        // whole test.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->date, c.date);
        EXPECT_EQ(found->duration, c.duration);
    }
}

// Near misses that a looser reading would accept. "24/7" and "1/2" could be day and month, "may"
// and "sat" are also ordinary words, and "Do" and "So" are German short weekday names. An
// impossible date must not be trimmed to a possible one either, and "25:00 tomorrow" must not fall
// back to its last word.
TEST(DateDetector, NothingInTextsWithoutADate) {
    const std::array texts{
        "Call mom",
        "buy 2 apples",
        "v2.0",
        "room 101",
        "3 items",
        "page 12",
        "2x4",
        "1.5 kg",
        "version 10.12",
        "+49 30 1234",
        "42",
        "2026",
        "Q3 2026 planning",
        "1/2 cup sugar",
        "24/7 support",
        "50/50 split",
        "look at 3 options",
        "sold at 9.99",
        "up at 5%",
        "at 101",
        "3 - 4 items",
        "10.12.3 release",
        "ratio 16:9",
        "call 555-1234",
        "iOS 17.4 update",
        "12.5 litres",
        "route 66",
        "may 5 people come",
        "sat down with Ann",
        "buy sun cream",
        "June report",
        "Do laundry",
        "So what",
        "2 h de sport",
        "meeting notes",
        "",
        "   ",
        "🔥🔥🔥",
        // Invalid dates and times are no match, nor is any part of them.
        "31 February",
        "30/02",
        "31/04",
        "29 February 2027",
        "13/13/2026",
        "25:00",
        "12:60",
        "13pm",
        "0am",
        "2026-13-01",
        "2026-02-30",
        "25:00 tomorrow",
    };
    // Each text runs under every locale listed, since each brings its own names and date order:
    // "Do laundry" is only a trap in de_DE.
    for (const char* locale : {"en_GB", "en_US", "de_DE", "fr_FR", "es_ES"}) {
        for (const char* text : texts) {
            const std::optional<DetectedDate> found = detect(locale, kWednesday, QString::fromUtf8(text));
            // The streamed message is evaluated only when the expectation fails, that is when
            // `found` holds a value, so dereferencing it there is valid.
            EXPECT_FALSE(found.has_value())
                << locale << ": \"" << text << "\" found \""
                << QString::fromUtf8(text).mid(found->start, found->length).toStdString() << '"';
        }
    }
}

// The two emoji take two units each: 2 for the first, 1 space, 6 letters, 1 space, 2 for the
// second and 1 space make 13. Counting characters would give 11, and UTF-8 bytes 17, so either
// mistake shows up in the start.
TEST(DateDetector, RangesAreInUtf16Units) {
    const QString text = QStringLiteral("🔥 Launch 🚀 tomorrow at 3pm!");
    const std::optional<DetectedDate> found = detect("en_GB", kWednesday, text);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->start, 13);
    EXPECT_EQ(found->length, 15);
    // Cuts the text with the reported numbers as a caller would, leaving out the final exclamation
    // mark.
    EXPECT_EQ(text.mid(found->start, found->length), QStringLiteral("tomorrow at 3pm"));
}

// The locale override is process-wide, while the zone is restored when `zone` leaves scope. Both
// calls get the same text and instant, so only the locale can account for the different days.
TEST(DateDetector, DetectDateUsesTheUsersLocaleAndZone) {
    text::setCurrentLocaleOverride(QStringLiteral("en_US"));
    const dates::ScopedTimeZone zone(QStringLiteral("America/New_York"));
    const Instant now = *dates::instantFromLocal(2026, 6, 10, 10, 0, 0, QStringLiteral("America/New_York"));
    const std::optional<DetectedDate> us = detectDate(QStringLiteral("Due 12/06"), now);
    // Changed between the two calls: the second must see the new locale, so an earlier one must
    // not be kept.
    text::setCurrentLocaleOverride(QStringLiteral("en_GB"));
    const std::optional<DetectedDate> gb = detectDate(QStringLiteral("Due 12/06"), now);
    // Cleared before the first assertion, because a failing ASSERT_TRUE returns at once and would
    // leave the override set for later tests.
    text::setCurrentLocaleOverride({});
    ASSERT_TRUE(us && gb);
    // Noon in New York on both days, yet 17:00 UTC in December and 16:00 UTC in June, so the
    // zone's offset for the found date is checked as well.
    EXPECT_EQ(us->date, *dates::instantFromLocal(2026, 12, 6, 12, 0, 0, QStringLiteral("America/New_York")));
    EXPECT_EQ(gb->date, *dates::instantFromLocal(2026, 6, 12, 12, 0, 0, QStringLiteral("America/New_York")));
}

}  // namespace
