#include "Foundation/DateDetector.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <array>

namespace {

using morvelle::DateDetector;
using morvelle::Instant;

// Wednesday 10 June 2026, 10:00 in Berlin.
const Instant kNow = *morvelle::dates::instantFromLocal(2026, 6, 10, 10, 0, 0, QStringLiteral("Europe/Berlin"));

// 500 todo texts as people type them: about a third name a date or time, the rest carry
// numbers, versions, prices and words that look like names ("may", "sat", "at 3 options").
QStringList todoTexts() {
    // The arrays hold plain char pointers to UTF-8 text, which is why the strings are converted
    // with fromUtf8 below.
    static const std::array plain{
        "Call mom",
        "Buy groceries",
        "Email Sarah about the Q3 report",
        "Pick up dry cleaning",
        "Review PR #1234 from Jonas",
        "Pay the electricity bill",
        "Water the plants",
        "Read chapter 5 of the design book",
        "Order 3 new monitors for the office",
        "Update the build server to v2.4.1",
        "Call +49 30 1234567 about the parcel",
        "Buy 2 apples and 1.5 kg potatoes",
        "Fix the login bug on iOS 17.4",
        "Book a table for 4 people",
        "Send the invoice for 250 EUR",
        "Clean up room 101",
        "Print page 12 of the contract",
        "Cut the 2x4 boards to length",
        "Look at 3 options for the new logo",
        "Ask if we may extend the lease",
        "Sat down with Ann to plan the trip",
        "Refactor the settings window",
        "Write the release notes for version 10.12",
        "Backup the laptop",
        "Renew the gym membership",
        "Think about the 24/7 support rota",
        "Buy sun cream and a hat",
        "Return the library books",
        "Prepare the June report",
        "Reply to the landlord",
    };
    static const std::array dated{
        "Dentist appointment tomorrow at 3pm",
        "Team standup 9:30",
        "Submit the expense report by Friday",
        "Book flights for June 12",
        "Renew the passport before 2026-07-01",
        "Prepare slides for next Monday",
        "Gym 18:00-19:30",
        "Lunch with Alex at 12:30",
        "Call the bank at 9",
        "Pack for the trip tonight",
        "Parents' evening 12/06 at 7pm",
        "Workshop 9:00 to 10:30 in room 4",
        "Study for the exam tomorrow for 2 hours",
        "Pay rent today",
        "Haircut Fri 14:00",
        "Birthday party on 21 June",
        "Conference call 3-4pm with the Berlin team",
        "Abgabe der Steuer am 31.07.",
        "Zahnarzt morgen 8:15",
        "Dinner Saturday at 8",
    };
    static const std::array tails{"",
                                  " (urgent)",
                                  " — see notes",
                                  " for the team",
                                  " #work",
                                  " again",
                                  " before the holidays",
                                  " with Chris",
                                  " and tell Kim",
                                  " asap"};
    QStringList out;
    for (int i = 0; i < 500; ++i) {
        // True for 167 of the 500 texts.
        const bool hasDate = i % 3 == 0;
        // i / 3 counts the dated texts so far, so they are taken in order. For i = 63 that is 21,
        // which wraps to entry 1, "Team standup 9:30".
        const char* base = hasDate ? dated[(i / 3) % dated.size()] : plain[i % plain.size()];
        // The tail changes every seven texts, out of step with the bases, so a repeated base tends
        // to get another ending. For i = 63 it is entry 9, giving "Team standup 9:30 asap".
        out.append(QString::fromUtf8(base) + QString::fromUtf8(tails[(i / 7) % tails.size()]));
    }
    return out;
}

// Every row asks on every draw: 500 texts in one pass.
void BM_DetectDatesIn500Todos(benchmark::State& st) {
    // Built outside the loop, so the timing covers matching alone. The explicit locale and zone
    // keep the result independent of the machine.
    const DateDetector detector(QStringLiteral("en_GB"), QStringLiteral("Europe/Berlin"));
    const QStringList texts = todoTexts();
    int found = 0;
    for (auto _ : st) {
        // Reset on each pass, so the counter shows the matches in one pass over the texts and not
        // a sum that grows with the iterations.
        found = 0;
        for (const QString& text : texts) found += detector.firstMatch(text, kNow).has_value();
        benchmark::DoNotOptimize(found);
    }
    st.counters["found"] = found;
}
BENCHMARK(BM_DetectDatesIn500Todos)->Unit(benchmark::kMicrosecond);

// The same through detectDate, which looks up the user's locale and zone on each call.
void BM_DetectDateForTheUserIn500Todos(benchmark::State& st) {
    // detectDate takes neither locale nor zone, so both are set globally. The zone ends with its
    // scope, but the locale override has to be cleared by hand after the loop.
    morvelle::text::setCurrentLocaleOverride(QStringLiteral("de_DE"));
    const morvelle::dates::ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    const QStringList texts = todoTexts();
    for (auto _ : st) {
        int found = 0;
        for (const QString& text : texts) found += morvelle::detectDate(text, kNow).has_value();
        benchmark::DoNotOptimize(found);
    }
    morvelle::text::setCurrentLocaleOverride({});
}
BENCHMARK(BM_DetectDateForTheUserIn500Todos)->Unit(benchmark::kMicrosecond);

// What the first row drawn in a locale pays once: the locale's names, words and patterns.
void BM_DateDetectorForANewLocale(benchmark::State& st) {
    // Sixteen locales for the sixteen iterations set below, so none comes up twice in a run. The
    // en_GB and de_DE used by the other benchmarks are left out, as they may already have been
    // loaded. Change the list and the iteration count together.
    static const std::array locales{"fr_FR", "es_ES", "it_IT", "nl_NL", "pt_BR", "sv_SE", "pl_PL", "da_DK",
                                    "fi_FI", "cs_CZ", "tr_TR", "ru_RU", "en_AU", "de_AT", "nb_NO", "hu_HU"};
    std::size_t next = 0;
    for (auto _ : st) {
        const DateDetector detector(QString::fromUtf8(locales[next++ % locales.size()]), QStringLiteral("UTC"));
        // One match is part of the timing, so work put off until first use is counted too. The ISO
        // date contains no month or day names.
        benchmark::DoNotOptimize(detector.firstMatch(QStringLiteral("2026-06-12"), kNow));
    }
}
BENCHMARK(BM_DateDetectorForANewLocale)->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace
