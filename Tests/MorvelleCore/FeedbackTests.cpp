/*
 * Checks the feedback file that the flag store writes beside its own data. Time and background
 * work belong to a manual runtime: a test sets the clock, changes flags, lets the queued writes
 * run and then reads the JSON from a temporary folder. Reading the result through the usual helper
 * closes the store first, so it is the last step that involves the store. Contents are compared as
 * parsed JSON, and as raw bytes where key order or escaping matters.
 */
#include "MorvelleCore/Flags/ItemFlagStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/FlagStoreSupport.h"
#include "Support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace morvelle {
namespace {

namespace files = platform::files;
using test::bullet;
using test::readFile;

// 2025-06-02 10:00:00.75 UTC.
constexpr Instant kStart = 770551200.75;

// A value that is not an array gives an empty list, so a missing key shows up as a failed
// comparison.
QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out << e.toString();
    return out;
}

class Feedback : public ::testing::Test {
protected:
    // The runtime has to be shared before a store exists, which is why the store is opened by each
    // test and not here.
    void SetUp() override {
        Runtime::setShared(&runtime);
        text::setCurrentLocaleOverride(QStringLiteral("en_US"));
        folder = test::makeTempFolder(QStringLiteral("briefings"));
        path = folder + QStringLiteral("/feedback.json");
    }
    void TearDown() override {
        // The store goes first, while the runtime is still shared; the last line of this method
        // takes the runtime away.
        store.reset();
        text::setCurrentLocaleOverride(QString());
        Runtime::setShared(nullptr);
    }
    // The reference lasts until the next open() or written(), both of which destroy the store it
    // points to.
    ItemFlagStore& open() {
        store = std::make_unique<ItemFlagStore>(folder);
        return *store;
    }
    // Runs the writes handed over so far; the store's 2 s checks stop with it.
    QJsonObject written() {
        // Any reference from open() is dangling from here on, so checks on the store itself belong
        // before this call.
        store.reset();
        runtime.runUntilIdle();
        // A missing or unreadable file gives an empty object rather than an error.
        return QJsonDocument::fromJson(readFile(path)).object();
    }
    // Whether a call wrote the file: it is removed first and looked for after the writes ran.
    template <typename F>
    bool writes(F&& call) {
        // Writes left over from earlier steps run first. If they were still queued they would
        // recreate the file and be credited to this call.
        runtime.runUntilIdle();
        files::removeFile(path);
        call();
        runtime.runUntilIdle();
        return files::exists(path);
    }

    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    // Instants count seconds from the start of 2001 in UTC. The clock moves when a test calls
    // setNow, so the dates in the file can be predicted to the second.
    ManualRuntime runtime{kStart};
    QString folder, path;
    std::unique_ptr<ItemFlagStore> store;
};

TEST_F(Feedback, NoteIsWordForWord) {
    const QString& note = ItemFlagStore::feedbackNote();
    EXPECT_EQ(note.size(), 777);
    // The three long dashes take three bytes each but one UTF-16 unit, which explains the six
    // extra bytes: 777 + 3 × 2 = 783. Everything else in the note is ASCII.
    EXPECT_EQ(note.toUtf8().size(), 783);
    EXPECT_EQ(note.count(QChar(0x2014)), 3);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Written by Morvelle. 'cleared' items")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("do not nag about them before their moment.")));

    ItemFlagStore& s = open();
    // Some change is needed to get the file written at all; which flag it is does not matter.
    s.togglePrio(bullet(QStringLiteral("a"), QStringLiteral("Anything")));
    written();
    EXPECT_TRUE(readFile(path).contains("\"note\": \"" + note.toUtf8() + "\"")) << "the note's bytes, unescaped";
}

TEST_F(Feedback, EmptyStoreWritesAllSixKeysInOrder) {
    ItemFlagStore& s = open();
    runtime.runUntilIdle();
    EXPECT_FALSE(files::exists(path)) << "no itemflags.json at launch: no feedback file";
    s.togglePrio(bullet(QStringLiteral("a"), QStringLiteral("Anything")));
    // The second toggle takes the flag off again, so the file gets written while every list in it
    // is empty.
    s.togglePrio(bullet(QStringLiteral("a"), QStringLiteral("Anything")));
    const QJsonObject f = written();

    // QJsonObject returns its keys sorted whatever the file looks like, so this proves which keys
    // exist but not their order. The search in the bytes below does that.
    EXPECT_EQ(f.keys(), (QStringList{"cleared", "note", "prio", "reminders", "untouched", "updated"}));
    for (const char* key : {"cleared", "prio", "reminders", "untouched"}) {
        EXPECT_TRUE(f.value(QLatin1String(key)).isArray()) << key;
        EXPECT_TRUE(f.value(QLatin1String(key)).toArray().isEmpty()) << key;
    }
    EXPECT_EQ(f.value(QStringLiteral("note")).toString(), ItemFlagStore::feedbackNote());
    EXPECT_EQ(f.value(QStringLiteral("updated")).toString(), QStringLiteral("2025-06-02T10:00:00Z")) << "whole seconds";

    // The bytes themselves carry the keys sorted.
    const QByteArray bytes = readFile(path);
    // Starting at -1 makes a missing key fail too, since indexOf also returns -1 and that is not
    // greater.
    qsizetype last = -1;
    for (const char* key : {"\"cleared\"", "\"note\"", "\"prio\"", "\"reminders\"", "\"untouched\"", "\"updated\""}) {
        const qsizetype at = bytes.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

TEST_F(Feedback, PrioritiesByLastDateNewestFirstEachSinceBeforeText) {
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("hiring"), QStringLiteral("Hiring pipeline review")));
    // An hour later but still the same local day, so these two are newer than the first flag by
    // time and equal to it by day.
    runtime.setNow(kStart + 3600);
    s.togglePrio(bullet(QStringLiteral("dentist"), QStringLiteral("Dentist appointment Friday")));
    s.togglePrio(bullet(QStringLiteral("taxes"), QStringLiteral("Taxes due soon")));
    runtime.setNow(kStart + 86400);
    // Renewed today: first now, though it was flagged first.
    s.refreshPrioReferences({QStringLiteral("Hiring pipeline")});
    // The clock is one day past the first flag, well inside the two days after which a flag
    // expires, so all three are still listed.
    const QJsonArray prio = written().value(QStringLiteral("prio")).toArray();

    ASSERT_EQ(prio.size(), 3);
    EXPECT_EQ(prio[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("Hiring pipeline review"));
    EXPECT_EQ(prio[0].toObject().value(QStringLiteral("since")).toString(), QStringLiteral("2025-06-03"));
    // Same day: either order.
    const QStringList sameDay{prio[1].toObject().value(QStringLiteral("text")).toString(),
                              prio[2].toObject().value(QStringLiteral("text")).toString()};
    EXPECT_TRUE(sameDay.contains(QStringLiteral("Dentist appointment Friday")));
    EXPECT_TRUE(sameDay.contains(QStringLiteral("Taxes due soon")));
    EXPECT_EQ(prio[1].toObject().value(QStringLiteral("since")).toString(), QStringLiteral("2025-06-02"));
    EXPECT_EQ(prio[0].toObject().keys(), (QStringList{"since", "text"}));

    const QByteArray bytes = readFile(path);
    EXPECT_LT(bytes.indexOf("\"since\""), bytes.indexOf("\"text\""));
    EXPECT_FALSE(bytes.contains("\"hiring\"")) << "item keys stay out of the file";
}

TEST_F(Feedback, ClearedTextsSortByCodePointsOfTheirComposedForm) {
    ItemFlagStore& s = open();
    const QString texts[] = {
        QStringLiteral("Zebra crossing"), QStringLiteral("apple harvest"),    QString::fromUtf16(u"E\u0301mile visit"),
        QStringLiteral("Eve party"),      QString::fromUtf16(u"\uFF21 wide"), QString::fromUtf16(u"\U0001D49C script"),
        QStringLiteral("apple harvest"),
    };
    int n = 0;
    // Each text gets its own key, k0 to k6. With a shared key the second "apple harvest" would
    // toggle the first one off.
    for (const QString& t : texts) s.toggleCleared(bullet(QStringLiteral("k%1").arg(n++), t));
    const QStringList cleared = strings(written().value(QStringLiteral("cleared")));

    // NFC puts É (U+00C9) after the ASCII letters; code points put U+FF21 before U+1D49C, which
    // UTF-16 units would not. Equal texts of different keys are both kept.
    EXPECT_EQ(cleared, (QStringList{"Eve party", "Zebra crossing", "apple harvest", "apple harvest",
                                    QString::fromUtf16(u"E\u0301mile visit"), QString::fromUtf16(u"\uFF21 wide"),
                                    QString::fromUtf16(u"\U0001D49C script")}));
}

TEST_F(Feedback, SinceIsTheLocalDayWhileUpdatedIsUTC) {
    dates::ScopedTimeZone pacific(QStringLiteral("America/Los_Angeles"));
    // 2025-06-02 23:59:59.5 PDT, then a write half a minute after local midnight.
    const Instant beforeMidnight = 770626799.5;
    runtime.setNow(beforeMidnight);
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("a"), QStringLiteral("Late flag")));
    // Exactly local midnight, which already belongs to the new day.
    runtime.setNow(beforeMidnight + 0.5);
    s.togglePrio(bullet(QStringLiteral("b"), QStringLiteral("Midnight flag")));
    runtime.setNow(beforeMidnight + 30.5);
    // A changed reminder list triggers one more write half a minute later. It moves "updated" on,
    // while each flag keeps the day on which it was set.
    s.updateReminders({QStringLiteral("a reminder")});
    const QJsonObject f = written();
    const QJsonArray prio = f.value(QStringLiteral("prio")).toArray();
    ASSERT_EQ(prio.size(), 2);
    EXPECT_EQ(prio[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("Midnight flag"));
    EXPECT_EQ(prio[0].toObject().value(QStringLiteral("since")).toString(), QStringLiteral("2025-06-03"));
    EXPECT_EQ(prio[1].toObject().value(QStringLiteral("since")).toString(), QStringLiteral("2025-06-02"));
    EXPECT_EQ(f.value(QStringLiteral("updated")).toString(), QStringLiteral("2025-06-03T07:00:30Z"));
}

TEST_F(Feedback, SinceDaysAcrossAClockChange) {
    // Berlin, 2025-10-26 is 25 hours long: 22:00 UTC on the 25th to 23:00 UTC on the 26th.
    const Instant dayStart = 783122400.0;
    // The third flag is the telling one: 24.5 hours after midnight is still the 26th, whereas a
    // day counted as 24 hours would put it on the 27th. The whole span is about 25 hours, so no
    // flag expires before the file is written.
    const struct {
        double offset;
        const char* day;
    } flags[] = {{-0.5, "2025-10-25"}, {0, "2025-10-26"}, {24.5 * 3600, "2025-10-26"}, {25 * 3600, "2025-10-27"}};
    ItemFlagStore& s = open();
    int n = 0;
    for (const auto& flag : flags) {
        runtime.setNow(dayStart + flag.offset);
        s.setPrio(QStringLiteral("k%1").arg(n), QStringLiteral("text %1").arg(n), true);
        ++n;
    }
    QStringList days;
    for (const QJsonValue& p : written().value(QStringLiteral("prio")).toArray()) {
        const QJsonObject o = p.toObject();
        days << o.value(QStringLiteral("text")).toString() + u'=' + o.value(QStringLiteral("since")).toString();
    }
    // Flags of the same day may come in either order. Each string begins with its number, so
    // sorting puts them back in the order in which they were set.
    days.sort();
    EXPECT_EQ(days, (QStringList{"text 0=2025-10-25", "text 1=2025-10-26", "text 2=2025-10-26", "text 3=2025-10-27"}));
}

TEST_F(Feedback, SinceUsesTheUsersCalendar) {
    // The Thai locale brings its own calendar, 543 years ahead: 2025 becomes 2568. Only "since"
    // follows it; "updated" keeps the Gregorian year.
    text::setCurrentLocaleOverride(QStringLiteral("th_TH"));
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("a"), QStringLiteral("Flag")));
    const QJsonObject f = written();
    EXPECT_EQ(f.value(QStringLiteral("prio")).toArray()[0].toObject().value(QStringLiteral("since")).toString(),
              QStringLiteral("2568-06-02"))
        << "the Buddhist era of the Thai calendar";
    EXPECT_EQ(f.value(QStringLiteral("updated")).toString(), QStringLiteral("2025-06-02T10:00:00Z"));
}

TEST_F(Feedback, UntouchedIsCleanedAndWrittenOnlyWhenTheListChanged) {
    ItemFlagStore& s = open();
    EXPECT_TRUE(writes([&] {
        // Bold and code marks are removed and outer spaces trimmed before the list is stored.
        s.updateUntouched({QStringLiteral("**Ship** the `v2` build"), QStringLiteral(" Call Ana ")});
    }));
    EXPECT_EQ(strings(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("untouched"))),
              (QStringList{"Ship the v2 build", "Call Ana"}));
    // The raw strings differ from the first call, but after cleaning the list is the same, so
    // nothing is written. The comparison is made on the cleaned texts.
    EXPECT_FALSE(writes([&] {
        s.updateUntouched({QStringLiteral("Ship the v2 build"), QStringLiteral("Call Ana\n")});
    }));
    // The same two texts in another order count as a change.
    EXPECT_TRUE(writes([&] { s.updateUntouched({QStringLiteral("Call Ana"), QStringLiteral("Ship the v2 build")}); }));
    EXPECT_TRUE(writes([&] { s.updateUntouched({QStringLiteral("Call Ana"), QStringLiteral("Call Ana")}); }));
    EXPECT_EQ(s.untouched(), (QStringList{"Call Ana", "Call Ana"})) << "duplicates kept";
}

TEST_F(Feedback, RemindersAreWrittenUnchangedAndOnlyWhenTheListChanged) {
    ItemFlagStore& s = open();
    // The bold marks are there on purpose: reminders, unlike untouched items, are not cleaned.
    const QStringList lines{QString::fromUtf16(u"**Call** mom \u2014 Tue 18:00"), QStringLiteral("Pay rent")};
    EXPECT_TRUE(writes([&] { s.updateReminders(lines); }));
    EXPECT_EQ(strings(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("reminders"))), lines);
    EXPECT_FALSE(writes([&] { s.updateReminders(lines); }));
    // Going from two lines to none is a change as well, so old reminders do not linger in the
    // file.
    EXPECT_TRUE(writes([&] { s.updateReminders({}); }));
}

TEST_F(Feedback, TextHandedToSetPrioKeepsItsMarks) {
    ItemFlagStore& s = open();
    s.setPrio(QStringLiteral("k"), QStringLiteral("**Bold** claim"), true);
    EXPECT_EQ(written().value(QStringLiteral("prio")).toArray()[0].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("**Bold** claim"));
}

TEST_F(Feedback, ExpiredPriorityNeverReachesTheFile) {
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("old"), QStringLiteral("Stale priority")));
    int told = 0;
    QObject::connect(&s, &ItemFlagStore::prioChanged, [&] { ++told; });
    // Half a second past 48 hours (172800 s) after the flag was set.
    runtime.setNow(kStart + 172800.5);
    // Nothing here touches the priority. The write for the reminders has to drop it, and the
    // change is announced once.
    s.updateReminders({QStringLiteral("changed")});
    // Asked before written(), which would destroy the store.
    EXPECT_FALSE(s.isPrio(QStringLiteral("old")));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(written().value(QStringLiteral("prio")).toArray().isEmpty());
}

TEST_F(Feedback, LoadingAFileWritesTheFeedbackFile) {
    // The dates lie about 200 seconds before the test clock, so both flags are still fresh when
    // they are loaded.
    test::writeFile(
        folder + QStringLiteral("/itemflags.json"),
        R"({"prio":{"p":"Loaded priority"},"cleared":{"c":"Loaded clear"},"dates":{"p":770551000,"c":770551000}})");
    // The file must exist before the store is opened. No flag is changed afterwards, so the
    // feedback file can only come from the loading.
    open();
    const QJsonObject f = written();
    EXPECT_EQ(strings(f.value(QStringLiteral("cleared"))), QStringList{"Loaded clear"});
    EXPECT_EQ(f.value(QStringLiteral("prio")).toArray().size(), 1);
    EXPECT_TRUE(f.value(QStringLiteral("untouched")).toArray().isEmpty());
}

}  // namespace
}  // namespace morvelle
