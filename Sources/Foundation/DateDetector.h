#pragma once

#include "Foundation/Instant.h"

#include <QString>

#include <memory>
#include <optional>

namespace morvelle {

// A date found in free text.
struct DetectedDate {
    Instant date = 0;
    double duration = 0;  // seconds of the span the text gives ("3-4pm", "for 2 hours"); 0 for none
    qsizetype start = 0;  // the phrase, in UTF-16 units of the text
    qsizetype length = 0;
    bool operator==(const DetectedDate&) const = default;
};

// Finds the first date, time or day in a text ("tomorrow at 3pm", "Fri 14:00-15:30", "12 June",
// "12/06/2027", "nächsten Montag um 9") and resolves it in a time zone against "now".
//
// Words come from ICU for the locale and for English: month and weekday names, the relative
// names of days ("today", "morgen", "übermorgen") and of weekdays ("next Monday", "nächsten
// Montag"), am/pm, and from the locale's date formats the words of a long date ("12 de junio"),
// before a time ("um", "às") and after an hour ("Uhr"). "tonight", "day after tomorrow", "on",
// "at", "from", "to", "for 2 hours" are English only. A bare number is never a time: it needs a
// colon, am/pm, an hour word or a leading "at"; "12/06" needs two digits on each side.
//
// Resolution: a time without a day is its next occurrence; a weekday the next such day (today
// while its time is ahead; "next" from tomorrow on); a date without a year the next such date
// not before today; a day without a time is at 12:00, "tonight" at 20:00. An hour from 1 to 11
// written without am/pm or a leading zero may mean either half of the day when written bare
// ("at 9") or in a locale with a 12-hour clock: today it is whichever reading comes next (not an
// evening reading that would run a span past midnight), on another day 1-6 is the afternoon.
//
// The compiled patterns and names of a locale are made once and shared; a detector itself is
// not for use from two threads at once.
class DateDetector {
public:
    // localeId ("de_DE") and zoneId ("Europe/Berlin") empty: the user's current ones.
    explicit DateDetector(const QString& localeId = {}, const QString& zoneId = {});
    ~DateDetector();
    DateDetector(const DateDetector&) = delete;
    DateDetector& operator=(const DateDetector&) = delete;

    // The first date in the text, as resolved from now; none when the text names no valid date.
    // The date may lie in the past ("yesterday", "3 May 2020").
    std::optional<DetectedDate> firstMatch(const QString& text, Instant now) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The first date in the text for the user's current locale and zone, through one detector per
// thread that is made again when either changes.
std::optional<DetectedDate> detectDate(const QString& text, Instant now);

}  // namespace morvelle
