/*
 * Checks how ItemFlagStore keeps the flagged, cleared and hidden marks of bullets, expires them by
 * age and topic, and shares itemflags.json with other writers. The FlagStore fixture runs a store
 * on virtual time in a temporary folder: a test writes the file, opens the store, operates on it
 * and advances the clock so that queued saves and the 2 s checks run. It then compares memory with
 * disk through ItemFlagStore::Persisted. The word, topic and expiry rules are static functions and
 * are tested without a store.
 */
#include "MorvelleCore/Flags/ItemFlagStore.h"

#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/FlagStoreSupport.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <map>

namespace morvelle {
namespace {

namespace files = platform::files;
using test::bullet;
using test::makeTempFolder;
using test::readFile;
using test::writeFile;

// 2025-06-02 10:00:00 UTC.
constexpr Instant kStart = 770551200.0;

// Counts the emissions of one signal.
class SignalCount {
public:
    template <typename Signal>
    SignalCount(ItemFlagStore* store, Signal signal) {
        // The lambda holds this object's address, so a counter must not be copied or moved. With
        // the store as context object, the connection ends with the store.
        QObject::connect(store, signal, store, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// at(t) takes seconds since kStart, not a step: at(5) followed by at(10) moves the clock by five
// seconds.
class FlagStore : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::setShared(&runtime);
        folder = makeTempFolder(QStringLiteral("briefings"));
        flagsPath = folder + QStringLiteral("/itemflags.json");
        feedbackPath = folder + QStringLiteral("/feedback.json");
    }
    void TearDown() override {
        // Destroyed while the runtime is still installed, since the store's saves and checks run
        // on it.
        store.reset();
        Runtime::setShared(nullptr);
    }
    // The store reads the folder as it is constructed, so a test has to write its files first.
    // `store` owns the object, and the reference holds until the next call or TearDown().
    ItemFlagStore& open() {
        store = std::make_unique<ItemFlagStore>(folder);
        return *store;
    }
    // Moves virtual time by a few seconds, running the IO queue, completions and checks on the way.
    void at(double t) { runtime.advance(kStart + t - runtime.now()); }
    // Empty when the file can't be decoded, which lets a test tell a broken file from an empty
    // record.
    std::optional<ItemFlagStore::Persisted> onDisk() const {
        return ItemFlagStore::Persisted::decode(readFile(flagsPath));
    }
    // The values follow the field order of Persisted. Some fields have the same type, so a swapped
    // pair could compile and compare the wrong things.
    ItemFlagStore::Persisted state() const {
        return {store->prio(), store->cleared(), store->hidden(), store->dates(), store->firstFlagged()};
    }

    ManualRuntime runtime{kStart};
    QString folder, flagsPath, feedbackPath;
    std::unique_ptr<ItemFlagStore> store;
};

// ---- operations and their traces

struct Step {
    char op;  // P togglePrio, C toggleCleared, H hide, h unhide, c unclear, S setPrio on, s setPrio off
    const char* key;
    // Seconds after kStart. Steps must be in order of time, because the test moves the clock
    // forward to each one.
    double at;
    const char* text = "";
};

// The expected result. Times are seconds after kStart, and `cleared` gives just the ids; the test
// adds the text that belongs to each.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::map<QString, QString> prio;
    QStringList cleared, hidden;
    std::map<QString, double> dates, firstFlagged;
};

// The text of "a" has markup, outer spaces and a line break, so comparing with kA also proves that
// the store keeps the cleaned text. Any key other than "a" gives the bullet "b".
BriefingItem itemFor(const char* key) {
    if (QByteArray(key) == "a") return bullet(QStringLiteral("a"), QStringLiteral("  **Quarterly** `budget` review\n"));
    return bullet(QStringLiteral("b"), QStringLiteral("Dentist appointment Friday"));
}
const QString kA = QStringLiteral("Quarterly budget review");

// An id has one entry in `dates`, shared by its flag and its clear and renewed by the latest of
// these operations, while `firstFlagged` keeps the start of an unbroken flag. Flag at 0 and hide
// at 5 thus give a date of 5 and a first flag of 0. Hiding also clears, yet the flag survives:
// both marks share the date 5, and a clear wins only when it is later. Unflagging ends the count,
// so a new flag at 20 starts again at 20.
const std::vector<SequenceCase> kSequences = {
    {"flag then unflag leaves no trace", {{'P', "a", 0}, {'P', "a", 10}}, {}, {}, {}, {}, {}},
    {"flag again after unflag starts a new first flag",
     {{'P', "a", 0}, {'P', "a", 10}, {'P', "a", 20}},
     {{"a", kA}},
     {},
     {},
     {{"a", 20}},
     {{"a", 20}}},
    {"flag removes the bullet's own clear",
     {{'C', "a", 0}, {'P', "a", 5}},
     {{"a", kA}},
     {},
     {},
     {{"a", 5}},
     {{"a", 5}}},
    {"clear removes the flag", {{'P', "a", 0}, {'C', "a", 5}}, {}, {"a"}, {}, {{"a", 5}}, {}},
    {"hide of a flagged bullet keeps both",
     {{'P', "a", 0}, {'H', "a", 5}},
     {{"a", kA}},
     {"a"},
     {"a"},
     {{"a", 5}},
     {{"a", 0}}},
    {"unclear of a hidden bullet drops mark and date",
     {{'C', "a", 0}, {'H', "a", 1}, {'c', "a", 2}},
     {},
     {},
     {},
     {},
     {}},
    {"unhide keeps the clear", {{'C', "a", 0}, {'H', "a", 1}, {'h', "a", 2}}, {}, {"a"}, {}, {{"a", 1}}, {}},
    {"unclear of a flagged hidden bullet keeps the hidden mark",
     {{'P', "a", 0}, {'H', "a", 1}, {'C', "a", 2}},
     {{"a", kA}},
     {},
     {"a"},
     {{"a", 1}},
     {{"a", 0}}},
    {"setPrio off", {{'S', "a", 0, "x"}, {'s', "a", 3}}, {}, {}, {}, {}, {}},
    {"setPrio again replaces the text, renews the date, keeps the first flag",
     {{'S', "a", 0, "one **bold**"}, {'S', "a", 7, "two **bold**"}},
     {{"a", "two **bold**"}},
     {},
     {},
     {{"a", 7}},
     {{"a", 0}}},
    {"two bullets keep their own traces",
     {{'P', "a", 0}, {'C', "b", 4}},
     {{"a", kA}},
     {"b"},
     {},
     {{"a", 0}, {"b", 4}},
     {{"a", 0}}},
};

class FlagSequences : public FlagStore, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(FlagSequences, LeaveTheirTracesInDatesAndFirstFlagged) {
    const SequenceCase& c = GetParam();
    ItemFlagStore& s = open();
    for (const Step& step : c.steps) {
        at(step.at);
        const BriefingItem item = itemFor(step.key);
        switch (step.op) {
            case 'P':
                s.togglePrio(item);
                break;
            case 'C':
                s.toggleCleared(item);
                break;
            case 'H':
                s.hide(item);
                break;
            case 'h':
                s.unhide(item);
                break;
            case 'c':
                s.unclear(item);
                break;
            case 'S':
                // setPrio() stores the text as given, markup included, whereas togglePrio() cleans
                // it.
                s.setPrio(item.id, QString::fromUtf8(step.text), true);
                break;
            case 's':
                s.setPrio(item.id, QString(), false);
                break;
        }
    }
    // One more second lets the last save reach the disk before the file is read.
    at(c.steps.back().at + 1);

    ItemFlagStore::Persisted expected;
    for (const auto& [k, v] : c.prio) expected.prio.insert(k, v);
    for (const QString& k : c.cleared)
        expected.cleared.insert(k, k == "a" ? kA : QStringLiteral("Dentist appointment Friday"));
    for (const QString& k : c.hidden) expected.hidden.insert(k);
    for (const auto& [k, v] : c.dates) expected.dates.insert(k, kStart + v);
    for (const auto& [k, v] : c.firstFlagged) expected.firstFlagged.insert(k, kStart + v);
    EXPECT_EQ(state(), expected);
    // Every operation saved: the file holds the same state.
    EXPECT_EQ(onDisk(), expected);
}

INSTANTIATE_TEST_SUITE_P(ItemFlagStore, FlagSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return test::caseName(info.param.name); });

// An accented letter can be one code point or a letter plus a combining mark. The file uses the
// second form, the store turns its keys into the first, and lookups accept both. The file also
// needs a date for the key, because a flag without one is dropped on loading.
TEST_F(FlagStore, KeysAreComparedInTheirComposedForm) {
    const QString nfc = QString::fromUtf16(u"caf\u00e9-menu");
    const QString nfd = QString::fromUtf16(u"cafe\u0301-menu");
    writeFile(flagsPath, QStringLiteral(R"({"prio":{"%1":"Café menu"},"cleared":{},"dates":{"%1":%2}})")
                             .arg(nfd)
                             .arg(kStart, 0, 'f', 1)
                             .toUtf8());
    ItemFlagStore& s = open();
    EXPECT_TRUE(s.isPrio(nfc));
    EXPECT_TRUE(s.isPrio(nfd));
    EXPECT_EQ(s.prio().keys(), QStringList{nfc});
    // Toggling with the decomposed id must find the loaded flag and remove it. Without the
    // conversion it would add a second entry that looks the same.
    s.togglePrio(bullet(nfd, QStringLiteral("Café menu")));
    EXPECT_TRUE(s.prio().isEmpty());
    s.hide(bullet(nfd, QStringLiteral("Café menu")));
    EXPECT_TRUE(s.isHidden(nfc));
}

TEST_F(FlagStore, ChangesNotifyEachTouchedCollection) {
    ItemFlagStore& s = open();
    SignalCount prio(&s, &ItemFlagStore::prioChanged);
    SignalCount cleared(&s, &ItemFlagStore::clearedChanged);
    SignalCount hidden(&s, &ItemFlagStore::hiddenChanged);

    s.togglePrio(itemFor("a"));
    EXPECT_EQ(prio.count(), 1);
    EXPECT_EQ(cleared.count(), 0);
    EXPECT_EQ(s.property("prio").toMap().value(QStringLiteral("a")).toString(), kA);

    s.toggleCleared(itemFor("a"));
    // Clearing a flagged bullet also removes its flag, so both collections report a change.
    EXPECT_EQ(prio.count(), 2);
    EXPECT_EQ(cleared.count(), 1);
    s.hide(itemFor("a"));
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(s.property("hidden").toStringList(), QStringList{"a"});
    s.unhide(itemFor("b"));
    // The four are two for prio, one for cleared and one for hidden. Hiding the already cleared
    // "a" therefore didn't report cleared again, and unhiding "b", which wasn't hidden, reported
    // nothing.
    EXPECT_EQ(prio.count() + cleared.count() + hidden.count(), 4) << "nothing changed, nothing told";
}

// ---- the topic rule and dismissals

TEST_F(FlagStore, FlaggingATopicRevivesItsClearsAndALaterClearBeatsAFlag) {
    // The two texts reduce to server, migration, plan and to server, migration, timeline. Two of
    // three words are shared, about 0.67 and above the limit of 0.6, so they are one topic
    // although the ids differ.
    const BriefingItem a = bullet(QStringLiteral("a"), QStringLiteral("Server migration plan for Q3"));
    const BriefingItem b = bullet(QStringLiteral("b"), QStringLiteral("Q3 server migration timeline"));
    ItemFlagStore& s = open();
    s.toggleCleared(a);
    s.hide(a);
    at(10);
    // Flagging "b" takes the clear, the hidden mark and the date from "a", because its topic
    // matters again.
    s.togglePrio(b);
    EXPECT_FALSE(s.isCleared(QStringLiteral("a")));
    EXPECT_FALSE(s.isHidden(QStringLiteral("a")));
    EXPECT_FALSE(s.dates().contains(QStringLiteral("a")));
    EXPECT_TRUE(s.isPrio(QStringLiteral("b")));

    at(20);
    // The clear at 20 is later than the flag at 10, so the expiry pass that goes with the save
    // takes the flag from "b".
    s.toggleCleared(a);
    EXPECT_FALSE(s.isPrio(QStringLiteral("b"))) << "the save after the clear removes the priority";
    EXPECT_TRUE(s.isCleared(QStringLiteral("a")));
}

// The clock doesn't move between the two calls, so both marks have the same date. The clear has to
// be strictly later to win.
TEST_F(FlagStore, AClearAtTheSameInstantAsTheFlagDoesNotBeatIt) {
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("b"), QStringLiteral("Q3 server migration timeline")));
    s.toggleCleared(bullet(QStringLiteral("a"), QStringLiteral("Server migration plan for Q3")));
    EXPECT_TRUE(s.isPrio(QStringLiteral("b")));
}

struct WordsCase {
    const char16_t* text;
    QStringList words;
};

TEST(ItemFlagStoreRules, SignificantWords) {
    // A word needs at least four characters and is lower-cased, so "plan" stays while "API" and
    // "Q3" go. An underscore separates words: foo_barbaz gives "barbaz", as "foo" is too short.
    // Length is counted after composition: three accented letters are six code units but still
    // three characters, and are dropped.
    const WordsCase cases[] = {
        {u"The API rollout plan \u2014 done", {"done", "plan", "rollout"}},
        {u"ROLLOUT Rollout rollout", {"rollout"}},
        {u"foo_barbaz 2025 Q3", {"2025", "barbaz"}},
        {u"caf\u00e9 cafe\u0301", {QString::fromUtf16(u"caf\u00e9")}},  // one word in NFC
        {u"e\u0301e\u0301e\u0301 e\u0301e\u0301e\u0301e\u0301",
         {QString::fromUtf16(u"\u00e9\u00e9\u00e9\u00e9")}},  // characters, not units
        {u"\u1112\u1161\u11ab\u1100\u1173\u11af", {}},        // two Hangul syllables in six jamo
        {u"\U0001F680launch\U0001F680", {"launch"}},
        {u"", {}},
    };
    for (const WordsCase& c : cases) {
        const auto words = ItemFlagStore::significantWords(QString::fromUtf16(c.text));
        // Both sides are sorted because the order of a word set carries no meaning.
        EXPECT_EQ(sorted(QStringList(words.cbegin(), words.cend())), sorted(c.words))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ItemFlagStoreRules, SameTopic) {
    using W = ItemFlagStore::WordSet;
    struct Case {
        W a, b;
        bool same;
    };
    // The measure is the number of shared words divided by the size of the smaller set, and 0.6 is
    // enough. Two shared of three give 0.67, three of five give exactly 0.6, and two of four give
    // 0.5 and fail. An empty set matches nothing, so a text without significant words belongs to
    // no topic.
    const Case cases[] = {
        {{}, {}, false},
        {{}, {"plan"}, false},
        {{"a", "b", "c"}, {"a", "b", "d", "e", "f"}, true},                 // 2 of the smaller 3
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "x", "y", "z"}, true},  // 3 of 5 is exactly 0.6
        {{"a", "b", "c", "d"}, {"a", "b", "x", "y"}, false},                // 0.5
        {{"a"}, {"a", "b", "c", "d", "e"}, true},
        {{"a", "b"}, {"c", "d"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemFlagStore::sameTopic(c.a, c.b), c.same);
        // The arguments are swapped because the rule must not depend on which text comes first.
        EXPECT_EQ(ItemFlagStore::sameTopic(c.b, c.a), c.same);
    }
}

TEST(ItemFlagStoreRules, CleanedText) {
    // The em space and the line separator at the ends count as white space. Pairs of asterisks and
    // backticks are removed but single asterisks stay, so three on each side leave one.
    EXPECT_EQ(ItemFlagStore::cleanedText(QString::fromUtf16(u"\u2003 **Ship** the `v2` ***build***\u2028\n")),
              QStringLiteral("Ship the v2 *build*"));
}

// ---- the expiry pass

struct PruneCase {
    const char* name;
    // Times are plain seconds on the same scale as `now`, starting at 0, so an entry dated 0 is
    // exactly `now` seconds old.
    ItemFlagStore::Persisted before;
    double now;
    ItemFlagStore::Persisted after;
};

// These two texts share server and migration, two words of three, so the expiry pass sees one
// topic in them.
const QString kMigration = QStringLiteral("Server migration plan");
const QString kTimeline = QStringLiteral("Server migration timeline");

// Two days are 172800 s and fourteen days 1209600 s; an entry goes only when it is older than
// that, so half a second decides. A flag has two limits: a renewal at 1209000 makes it just ten
// minutes old at 1209600, yet half a second later it goes because its first flag is past fourteen
// days. An undated flag loses to any dated clear of its topic. A hidden key stays only while a
// flag or a clear holds the same key.
const std::vector<PruneCase> kPrunes = {
    {"priority exactly 2 days old survives",
     {{{"p", "X"}}, {}, {}, {{"p", 0}}, {{"p", 0}}},
     172800,
     {{{"p", "X"}}, {}, {}, {{"p", 0}}, {{"p", 0}}}},
    {"priority older than 2 days goes with its traces", {{{"p", "X"}}, {}, {}, {{"p", 0}}, {{"p", 0}}}, 172800.5, {}},
    {"clear exactly 14 days old survives",
     {{}, {{"c", "Y"}}, {"c"}, {{"c", 0}}, {}},
     1209600,
     {{}, {{"c", "Y"}}, {"c"}, {{"c", 0}}, {}}},
    {"older clear goes with its hidden mark", {{}, {{"c", "Y"}}, {"c"}, {{"c", 0}}, {}}, 1209600.5, {}},
    {"renewed priority at exactly 14 days survives",
     {{{"p", "X"}}, {}, {}, {{"p", 1209000}}, {{"p", 0}}},
     1209600,
     {{{"p", "X"}}, {}, {}, {{"p", 1209000}}, {{"p", 0}}}},
    {"renewed priority past 14 days goes", {{{"p", "X"}}, {}, {}, {{"p", 1209000}}, {{"p", 0}}}, 1209600.5, {}},
    {"later clear of the topic wins",
     {{{"p", kTimeline}}, {{"c", kMigration}}, {}, {{"p", 10}, {"c", 11}}, {{"p", 10}}},
     20,
     {{}, {{"c", kMigration}}, {}, {{"c", 11}}, {}}},
    {"clear at the same instant does not",
     {{{"p", kTimeline}}, {{"c", kMigration}}, {}, {{"p", 10}, {"c", 10}}, {{"p", 10}}},
     20,
     {{{"p", kTimeline}}, {{"c", kMigration}}, {}, {{"p", 10}, {"c", 10}}, {{"p", 10}}}},
    {"earlier clear does not",
     {{{"p", kTimeline}}, {{"c", kMigration}}, {}, {{"p", 10}, {"c", 9}}, {{"p", 10}}},
     20,
     {{{"p", kTimeline}}, {{"c", kMigration}}, {}, {{"p", 10}, {"c", 9}}, {{"p", 10}}}},
    {"later clear of another topic does not",
     {{{"p", kTimeline}}, {{"c", "Dentist"}}, {}, {{"p", 10}, {"c", 11}}, {{"p", 10}}},
     20,
     {{{"p", kTimeline}}, {{"c", "Dentist"}}, {}, {{"p", 10}, {"c", 11}}, {{"p", 10}}}},
    {"dated clear beats an undated priority",
     {{{"p", kTimeline}}, {{"c", kMigration}}, {}, {{"c", 11}}, {}},
     20,
     {{}, {{"c", kMigration}}, {}, {{"c", 11}}, {}}},
    {"first flag of no priority goes", {{}, {}, {}, {}, {{"p", 0}}}, 5, {}},
    {"hidden key held by neither goes, dated or not", {{}, {}, {"ghost", "dated"}, {{"dated", 0}}, {}}, 5, {}},
    {"hidden key of a priority stays",
     {{{"p", "X"}}, {}, {"p"}, {{"p", 0}}, {{"p", 0}}},
     5,
     {{{"p", "X"}}, {}, {"p"}, {{"p", 0}}, {{"p", 0}}}},
};

class Prune : public ::testing::TestWithParam<PruneCase> {};

TEST_P(Prune, ExpiresByItsFivePasses) {
    ItemFlagStore::Persisted state = GetParam().before;
    // Works on the record in place and takes the time as an argument, so neither a store nor a
    // runtime is needed.
    ItemFlagStore::prune(state, GetParam().now);
    EXPECT_EQ(state, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(ItemFlagStore, Prune, ::testing::ValuesIn(kPrunes),
                         [](const auto& info) { return test::caseName(info.param.name); });

// The flag and the reference share hiring and pipeline, two words of three, so each call renews
// the date. With a day between calls the two-day limit never applies, and the fourteen days from
// the first flag, which a renewal doesn't move, are what ends it.
TEST_F(FlagStore, DailyRenewalsStopAtFourteenDaysFromTheFirstFlag) {
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("p"), QStringLiteral("Hiring pipeline review")));
    // Large jumps without running the 2 s checks in between: only the state in memory matters here.
    for (int day = 1; day <= 13; ++day) {
        runtime.setNow(kStart + day * 86400.0);
        s.refreshPrioReferences({QStringLiteral("Prepare the hiring pipeline")});
        ASSERT_EQ(s.dates().value(QStringLiteral("p")), kStart + day * 86400.0) << day;
    }
    runtime.setNow(kStart + 1209600.0);
    s.refreshPrioReferences({QStringLiteral("Prepare the hiring pipeline")});
    EXPECT_TRUE(s.isPrio(QStringLiteral("p")));
    runtime.setNow(kStart + 1209600.5);
    // refreshPrioReferences() isn't used here because it would renew the flag again; the reminder
    // change causes a save and so the expiry pass.
    s.updateReminders({QStringLiteral("any change runs the expiry pass")});
    EXPECT_FALSE(s.isPrio(QStringLiteral("p")));
    EXPECT_EQ(s.firstFlagged().size(), 0);
}

TEST_F(FlagStore, RefreshRenewsOnlyOutsideTheHourAndOnlyOnATopicMatch) {
    ItemFlagStore& s = open();
    s.togglePrio(bullet(QStringLiteral("p"), QStringLiteral("Hiring pipeline review")));
    at(1);
    // Taken after the first save has finished, so the count holds just the standing work. A later
    // count above it means that a save was queued.
    const size_t idle = runtime.pendingCount();

    // Exactly one hour is still too soon; renewal needs more than 3600 s since the last date. This
    // spares the file a write at every refresh.
    runtime.setNow(kStart + 3600);
    s.refreshPrioReferences({QStringLiteral("hiring pipeline")});
    EXPECT_EQ(s.dates().value(QStringLiteral("p")), kStart);
    EXPECT_EQ(runtime.pendingCount(), idle) << "nothing written";

    runtime.setNow(kStart + 3600.5);
    // Neither another topic, nor an empty text, nor an empty list renews the flag, although the
    // hour is over.
    s.refreshPrioReferences({QStringLiteral("dentist friday"), QString()});
    s.refreshPrioReferences({});
    EXPECT_EQ(s.dates().value(QStringLiteral("p")), kStart);
    EXPECT_EQ(runtime.pendingCount(), idle);

    // One matching reference in the list is enough. The date becomes the current time, while the
    // first flag stays where it was.
    s.refreshPrioReferences({QStringLiteral("dentist friday"), QStringLiteral("Hiring: pipeline")});
    EXPECT_EQ(s.dates().value(QStringLiteral("p")), kStart + 3600.5);
    EXPECT_EQ(s.firstFlagged().value(QStringLiteral("p")), kStart);
    EXPECT_GT(runtime.pendingCount(), idle) << "saved";
}

// ---- loading itemflags.json

struct LoadCase {
    const char* name;
    QByteArray file;
    // False when the file must be rejected as a whole; the expected state is then empty, even if
    // parts of the file were readable.
    bool loads;
    ItemFlagStore::Persisted state;  // dates: -1 means now
};

// The byte C3 announces a continuation byte and 28 is not one, so this is not valid UTF-8 although
// the JSON around it is complete.
const QByteArray kBadUtf8 = QByteArray(R"({"prio":{},"cleared":{"k":")") + "\xC3\x28" + R"("}})";

// The fields prio and cleared are required and must be objects; the other three may be missing or
// null, but not of another type. A single wrong value rejects the whole record, as with the 3 in
// the hidden list. Missing dates are treated differently: an undated clear counts from now, while
// an undated flag is dropped together with its first flag. A flag with a date but no first flag
// takes that date as its first, so the fourteen days still have a start.
const std::vector<LoadCase> kLoads = {
    {"only prio and cleared",
     R"({"prio":{"p":"Alpha plan"},"cleared":{"c":"Beta"}})",
     true,
     {{}, {{"c", "Beta"}}, {}, {{"c", -1}}, {}}},
    {"full record",
     R"({"prio":{"p":"A"},"cleared":{"c":"B"},"hidden":["c"],"dates":{"p":770551100.25,"c":770551000},"firstFlagged":{"p":770550000.5}})",
     true,
     {{{"p", "A"}}, {{"c", "B"}}, {"c"}, {{"p", 770551100.25}, {"c", 770551000}}, {{"p", 770550000.5}}}},
    {"optional fields null",
     R"({"prio":{},"cleared":{"c":"B"},"hidden":null,"dates":null,"firstFlagged":null})",
     true,
     {{}, {{"c", "B"}}, {}, {{"c", -1}}, {}}},
    {"undated priority is dropped though it has a first flag",
     R"({"prio":{"p":"A"},"cleared":{},"firstFlagged":{"p":5}})",
     true,
     {}},
    {"dated priority without a first flag starts at its date",
     R"({"prio":{"p":"A"},"cleared":{},"dates":{"p":770551000}})",
     true,
     {{{"p", "A"}}, {}, {}, {{"p", 770551000}}, {{"p", 770551000}}}},
    {"unknown keys are ignored", R"({"version":3,"prio":{},"cleared":{},"extra":[1,2]})", true, {}},
    {"cleared missing", R"({"prio":{"p":"A"},"dates":{"p":770551000}})", false, {}},
    {"prio missing", R"({"cleared":{}})", false, {}},
    {"prio null", R"({"prio":null,"cleared":{}})", false, {}},
    {"text as a number", R"({"prio":{"p":1},"cleared":{}})", false, {}},
    {"cleared text null", R"({"prio":{},"cleared":{"c":null}})", false, {}},
    {"hidden a string", R"({"prio":{},"cleared":{},"hidden":"c"})", false, {}},
    {"hidden holding a number", R"({"prio":{},"cleared":{},"hidden":["c",3]})", false, {}},
    {"number as a string", R"({"prio":{"p":"A"},"cleared":{},"dates":{"p":"770551000"}})", false, {}},
    {"first flags as an array", R"({"prio":{},"cleared":{},"firstFlagged":[]})", false, {}},
    {"number out of range", R"({"prio":{},"cleared":{},"dates":{"c":1e400}})", false, {}},
    {"array at top level", R"([{"prio":{},"cleared":{}}])", false, {}},
    {"truncated", R"({"prio":{"p":"A"},"cleared":{"c":"B"},"dat)", false, {}},
    {"invalid UTF-8", kBadUtf8, false, {}},
    {"empty file", "", false, {}},
};

class LoadFile : public FlagStore, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFile, AcceptsOnlyTheWholeRecord) {
    const LoadCase& c = GetParam();
    writeFile(flagsPath, c.file);
    ItemFlagStore& s = open();

    ItemFlagStore::Persisted expected = c.state;
    // The clock still stands at kStart when the store opens, so "now" in the table is that value.
    for (auto it = expected.dates.begin(); it != expected.dates.end(); ++it)
        if (it.value() == -1) it.value() = kStart;
    EXPECT_EQ(state(), expected);
    at(1);
    EXPECT_EQ(readFile(flagsPath), c.file) << "loading never writes itemflags.json";
    EXPECT_EQ(files::exists(feedbackPath), c.loads) << "only a loaded file writes the feedback file";

    // Two saves, because the second one finds a valid file on disk and must not put it in place of
    // the backup made by the first.
    s.togglePrio(bullet(QStringLiteral("n"), QStringLiteral("New flag")));
    s.togglePrio(bullet(QStringLiteral("m"), QStringLiteral("Another flag")));
    at(2);
    EXPECT_TRUE(onDisk().has_value());
    // A backup appears only for content that couldn't be decoded. For an empty file the test makes
    // no demand either way.
    if (c.loads) {
        EXPECT_FALSE(files::exists(flagsPath + QStringLiteral(".bak")));
    } else if (!c.file.isEmpty()) {
        EXPECT_EQ(readFile(flagsPath + QStringLiteral(".bak")), c.file) << "the undecodable file is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(ItemFlagStore, LoadFile, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(FlagStore, InstantsRoundTripExactly) {
    // A double of this size has steps of about 0.0000001 s, so the microsecond taken off below is
    // still a different value. Encoding must write enough digits to bring back the same double.
    const double t = 770551123.123456789;  // finer than milliseconds
    ItemFlagStore::Persisted record;
    record.prio.insert(QStringLiteral("p"), QStringLiteral("A"));
    record.dates.insert(QStringLiteral("p"), t);
    record.firstFlagged.insert(QStringLiteral("p"), t - 0.000001);
    writeFile(flagsPath, record.encode());
    ItemFlagStore& s = open();
    EXPECT_EQ(s.dates().value(QStringLiteral("p")), t);
    // "x" isn't hidden, so nothing changes in memory, but the record goes through a save and is
    // compared after a full trip.
    s.unhide(bullet(QStringLiteral("x"), QString()));  // any save
    at(1);
    EXPECT_EQ(onDisk(), record);
}

// ---- other writers of the folder

TEST_F(FlagStore, OutsideChangeIsPickedUpOnlyAfterTheFirstRecordedDate) {
    writeFile(flagsPath, R"({"prio":{},"cleared":{"c":"Old"},"dates":{"c":770551000}})");
    // Modification times are set by hand, because writes that follow each other in real time could
    // get dates too close to tell apart.
    test::setModificationTime(flagsPath, 1'700'000'000);
    ItemFlagStore& s = open();
    SignalCount changed(&s, &ItemFlagStore::changed);
    SignalCount prio(&s, &ItemFlagStore::prioChanged);

    // Changed before the first check: that check only records.
    const QByteArray early = R"({"prio":{"e":"Early"},"cleared":{},"dates":{"e":770551000}})";
    writeFile(flagsPath, early);
    test::setModificationTime(flagsPath, 1'700'000'100);
    at(2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(s.isCleared(QStringLiteral("c")));
    EXPECT_EQ(s.lastKnownMtime(), instantFromUnix(1'700'000'100));

    // The same date again, or an older one, is no change.
    at(4);
    // An older date is recorded but causes no reload. Later changes are compared with this new,
    // lower value.
    test::setModificationTime(flagsPath, 1'700'000'050);
    at(6);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(s.lastKnownMtime(), instantFromUnix(1'700'000'050));

    // Removed so that finding it again proves that the reload wrote it.
    files::removeFile(feedbackPath);
    const QByteArray theirs = R"({"prio":{"t":"Theirs"},"cleared":{},"dates":{"t":770551100}})";
    writeFile(flagsPath, theirs);
    test::setModificationTime(flagsPath, 1'700'000'200);
    at(8);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(prio.count(), 1);
    EXPECT_EQ(s.prio().keys(), QStringList{"t"});
    EXPECT_FALSE(s.isCleared(QStringLiteral("c")));
    EXPECT_EQ(readFile(flagsPath), theirs) << "a reload writes no itemflags.json";
    const QJsonObject feedback = QJsonDocument::fromJson(readFile(feedbackPath)).object();
    EXPECT_EQ(
        feedback.value(QStringLiteral("prio")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
        QStringLiteral("Theirs"));

    // A broken file from another writer keeps the state, and is kept before the next save.
    writeFile(flagsPath, R"({"prio":{"t":)");
    test::setModificationTime(flagsPath, 1'700'000'300);
    at(10);
    // A broken file is announced through `changed` as well, but the flags in memory stay as they
    // were.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(s.prio().keys(), QStringList{"t"});
    s.togglePrio(bullet(QStringLiteral("u"), QStringLiteral("Mine")));
    at(11);
    EXPECT_EQ(readFile(flagsPath + QStringLiteral(".bak")), QByteArray(R"({"prio":{"t":)"));
    // The save writes the state kept in memory plus the new flag, so "t" survives the broken file.
    EXPECT_EQ(sorted(onDisk()->prio.keys()), (QStringList{"t", "u"}));
}

// The store has to recognise its own writes by their date. Otherwise a check that falls between
// two saves would take the first for an outside change and reload it over the second flag.
TEST_F(FlagStore, OwnWritesInFlightAreNotReloadedOverNewerChanges) {
    writeFile(flagsPath, R"({"prio":{},"cleared":{}})");
    test::setModificationTime(flagsPath, 1'700'000'000);
    ItemFlagStore& s = open();
    SignalCount changed(&s, &ItemFlagStore::changed);
    at(2);  // the first check records the date
    ASSERT_TRUE(s.lastKnownMtime());

    // The first write lands, then the check runs before that write's completion, with a second
    // save already handed over.
    at(3.5);
    s.togglePrio(bullet(QStringLiteral("x"), QStringLiteral("First flag")));
    // setNow() jumps to 4 s without running anything, so the first write, the check due then and
    // the write's completion are all still waiting when the second flag is set.
    runtime.setNow(kStart + 4);
    s.togglePrio(bullet(QStringLiteral("y"), QStringLiteral("Second flag")));
    at(5);

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(sorted(s.prio().keys()), (QStringList{"x", "y"}));
    EXPECT_EQ(sorted(onDisk()->prio.keys()), (QStringList{"x", "y"}));
    // The recorded date is that of the last own write, so the checks at 6 and 8 s find nothing
    // new.
    EXPECT_EQ(s.lastKnownMtime(), files::modificationDate(flagsPath));
    at(9);
    EXPECT_EQ(changed.count(), 0) << "the store's own last write is no outside change";
}

struct FlagRaceCase {
    const char* name;
    std::function<void(ItemFlagStore&)> change;  // the user's operation, 0.5 s after their write
    QStringList prio, cleared;                   // afterwards, in memory and on disk
    bool writes;                                 // false: dropped, their file stays as they left it
};

// GoogleTest finds this overload by argument type and prints the name for a failed case. The
// struct holds a std::function, which has no readable form.
void PrintTo(const FlagRaceCase& c, std::ostream* os) {
    *os << c.name;
}

// Before: "a" flagged, "c" cleared. Theirs: "a" unflagged, "t" flagged, "c" cleared.
const FlagRaceCase kFlagRaces[] = {
    {"a new flag joins theirs",
     [](ItemFlagStore& s) { s.togglePrio(bullet("u", "Mine to do")); },
     {"t", "u"},
     {"c"},
     true},
    {"a clear joins theirs",
     [](ItemFlagStore& s) { s.toggleCleared(bullet("d", "Dentist Friday")); },
     {"t"},
     {"c", "d"},
     true},
    {"a flag on a bullet they flagged too stays flagged",
     [](ItemFlagStore& s) { s.togglePrio(bullet("t", "Theirs to do")); },
     {"t"},
     {"c"},
     true},
    {"an unflag of a flag they removed is dropped",
     [](ItemFlagStore& s) { s.togglePrio(bullet("a", "Old flag")); },
     {"t"},
     {"c"},
     false},
    {"an unclear keeps their flag", [](ItemFlagStore& s) { s.unclear(bullet("c", "Cleared thing")); }, {"t"}, {}, true},
};

class FlagStoreRace : public FlagStore, public ::testing::WithParamInterface<FlagRaceCase> {};

// A local change within the 2 s between checks must not overwrite what another writer has just
// saved. The store reads the file first and then applies the user's operation to that newer state.
// Without this, "t" would be lost and the old flag on "a" would return.
TEST_P(FlagStoreRace, AnOutsideWriteHalfASecondBeforeALocalChangeIsReadFirst) {
    const FlagRaceCase& c = GetParam();
    writeFile(flagsPath, R"({"prio":{"a":"Old flag"},"cleared":{"c":"Cleared thing"},)"
                         R"("dates":{"a":770551000,"c":770551000},"firstFlagged":{"a":770551000}})");
    test::setModificationTime(flagsPath, 1'700'000'000);
    ItemFlagStore& s = open();
    SignalCount changed(&s, &ItemFlagStore::changed);
    at(2);  // the first check records the date

    const QByteArray theirs = R"({"prio":{"t":"Theirs to do"},"cleared":{"c":"Cleared thing"},)"
                              R"("dates":{"t":770551100,"c":770551000},"firstFlagged":{"t":770551100}})";
    writeFile(flagsPath, theirs);
    test::setModificationTime(flagsPath, 1'700'000'100);
    at(2.5);
    // A toggle keeps the direction the user saw, not the one the reloaded state would give. "t"
    // wasn't flagged in memory, so the toggle means "flag" and must not remove their flag. "a" was
    // flagged, so it means "unflag"; their file has already done that, and nothing is left to
    // write.
    c.change(s);
    // The count is one because a local operation alone doesn't emit `changed`; the reload does.
    EXPECT_EQ(changed.count(), 1) << "observers hear of the reload";
    at(3);

    EXPECT_EQ(sorted(s.prio().keys()), c.prio);
    EXPECT_EQ(sorted(s.cleared().keys()), c.cleared);
    if (c.writes)
        EXPECT_EQ(onDisk(), state());
    else
        EXPECT_EQ(readFile(flagsPath), theirs);
    // The checks at 4 and 6 s have passed by then. They must not report a file that was already
    // read.
    at(6);
    EXPECT_EQ(changed.count(), 1) << "nothing new for the 2 s check";
}

INSTANTIATE_TEST_SUITE_P(ItemFlagStore, FlagStoreRace, ::testing::ValuesIn(kFlagRaces),
                         [](const auto& info) { return test::caseName(info.param.name); });

// At 0.5 s no check has recorded a date yet, so there is nothing to compare with. The save has to
// read the other writer's file all the same, or "t" would be lost.
TEST_F(FlagStore, AnOutsideWriteBeforeTheFirstCheckIsReadBeforeTheFirstSave) {
    writeFile(flagsPath, R"({"prio":{},"cleared":{}})");
    ItemFlagStore& s = open();
    writeFile(flagsPath, R"({"prio":{"t":"Theirs to do"},"cleared":{},"dates":{"t":770551100}})");
    at(0.5);
    s.togglePrio(bullet("u", "Mine to do"));
    at(1);
    EXPECT_EQ(sorted(onDisk()->prio.keys()), (QStringList{"t", "u"}));
}

// ---- bad folders and big files

TEST_F(FlagStore, OpensOnAFolderThatDoesNotExistYet) {
    folder += QStringLiteral("/deeper/still");
    // The fixture's path still points to the upper folder, and onDisk() reads through this field.
    flagsPath = folder + QStringLiteral("/itemflags.json");
    ItemFlagStore& s = open();
    EXPECT_TRUE(files::isDirectory(folder));
    s.togglePrio(itemFor("a"));
    at(1);
    EXPECT_TRUE(onDisk().has_value());
}

// The vanished file must not be taken for an outside change that empties the store. The clock
// passes the checks at 2 and 4 s, and both marks are still there.
TEST_F(FlagStore, FolderDeletedWhileRunningKeepsTheStateInMemory) {
    ItemFlagStore& s = open();
    s.togglePrio(itemFor("a"));
    at(1);
    QDir(folder).removeRecursively();
    s.toggleCleared(itemFor("b"));
    at(5);
    EXPECT_TRUE(s.isPrio(QStringLiteral("a")));
    EXPECT_TRUE(s.isCleared(QStringLiteral("b")));
    EXPECT_FALSE(s.lastKnownMtime().has_value()) << "the failed write's completion ran";
    EXPECT_FALSE(files::exists(folder)) << "nothing recreates the folder";
}

// The store can read its file but can't save. The flag lives on in memory, and the failed save
// must leave the old file whole, not cut short or removed.
TEST_F(FlagStore, ReadOnlyFolderKeepsItsFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const QByteArray original = R"({"prio":{},"cleared":{"c":"Kept"},"dates":{"c":770551000}})";
    writeFile(flagsPath, original);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    ItemFlagStore& s = open();
    s.togglePrio(itemFor("a"));
    at(1);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(readFile(flagsPath), original);
    EXPECT_TRUE(s.isPrio(QStringLiteral("a")));
    EXPECT_TRUE(s.isCleared(QStringLiteral("c")));
}

// The texts share project and status, so flags and clears overlap in topic across all numbers. The
// clears are dated ten seconds before the flags and therefore beat none of them. Comparing every
// flag with every clear would mean 2.4 billion pairs, so this size also shows whether the expiry
// pass stays usable.
TEST_F(FlagStore, AHundredThousandEntriesLoadAndSave) {
    ItemFlagStore::Persisted big;
    for (int i = 0; i < 60000; ++i) {
        const QString k = QStringLiteral("prio-%1").arg(i);
        big.prio.insert(k, QStringLiteral("Project %1 status item").arg(i));
        big.dates.insert(k, kStart - 10);
        big.firstFlagged.insert(k, kStart - 10);
    }
    for (int i = 0; i < 40000; ++i) {
        const QString k = QStringLiteral("clear-%1").arg(i);
        big.cleared.insert(k, QStringLiteral("Project %1 status note").arg(i));
        big.dates.insert(k, kStart - 20);
        // Hides every second cleared key. Each of them has a clear behind it, so the expiry pass
        // keeps all 20000 marks.
        if (i % 2) big.hidden.insert(k);
    }
    writeFile(flagsPath, big.encode());
    ItemFlagStore& s = open();
    EXPECT_EQ(state(), big);
    // "prio-0" is already flagged, so the toggle removes it; that leaves 59999 flags in the file
    // and in the feedback list, and the clears untouched.
    s.togglePrio(bullet(QStringLiteral("prio-0"), QString()));
    at(1);
    const auto disk = onDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->prio.size(), 59999);
    EXPECT_EQ(disk->cleared.size(), 40000);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(feedbackPath)).object().value(QStringLiteral("prio")).toArray().size(),
              59999);
}

}  // namespace
}  // namespace morvelle
