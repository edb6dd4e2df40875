#include "MorvelleCore/Todos/Todo.h"
#include "MorvelleCore/Todos/TodoStore.h"

#include "Foundation/Dispatch.h"
#include "Foundation/Json.h"
#include "Foundation/JsonWriter.h"

#include <QJsonDocument>

#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace morvelle {
namespace {

using Persisted = TodoStore::Persisted;

// Upper case with hyphens, the form uuidText() writes, so it also serves as the expected output
// for ids read in lower case.
constexpr char kId[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// One todo object with the required keys, plus `extra` members.
QByteArray fileWith(const QByteArray& todoMembers, const QByteArray& topMembers = R"("lastImportDay":"2025-06-02")") {
    // The parts are joined as raw text without escaping, so a row can also build broken JSON.
    // Passing topMembers replaces the default completely; a row that should be accepted must then
    // supply lastImportDay itself.
    return R"({"todos":[{)" + todoMembers + "}]," + topMembers + "}";
}

QByteArray minimalTodo(const QByteArray& extra = {}) {
    // Exactly the four required members. The comma is added only when there is an extra member,
    // since a trailing one would make the JSON invalid and the row would fail for the wrong
    // reason.
    QByteArray base = R"("id":")" + QByteArray(kId) + R"(","text":"Call Bob","done":false,"createdAt":1.5)";
    return extra.isEmpty() ? base : base + "," + extra;
}

// ---- decoding todos.json

struct DecodeCase {
    const char* name;
    QByteArray json;
    bool accepted;
    // Left empty in the rows that are rejected, as there is no decoded value to look at.
    std::function<void(const Persisted&)> check;
};

const std::vector<DecodeCase>& decodeCases() {
    static const std::vector<DecodeCase> cases = {
        {"source missing: absent, no note", fileWith(minimalTodo()), true,
         [](const Persisted& p) {
             EXPECT_FALSE(p.todos[0].source);
             EXPECT_FALSE(p.todos[0].sourceNote());
         }},
        {"prio false is kept as false", fileWith(minimalTodo(R"("prio":false)")), true,
         [](const Persisted& p) {
             // Tests presence first and then the value: a stored false must not turn into an
             // absent flag, though isPrio() treats both alike.
             ASSERT_TRUE(p.todos[0].prio);
             EXPECT_FALSE(*p.todos[0].prio);
             EXPECT_FALSE(p.todos[0].isPrio());
         }},
        {"tag null reads as absent", fileWith(minimalTodo(R"("tag":null)")), true,
         [](const Persisted& p) { EXPECT_FALSE(p.todos[0].tag); }},
        {"every optional null reads as absent",
         fileWith(minimalTodo(
             R"("doneAt":null,"prio":null,"sourceItemKey":null,"remindAt":null,"remindRepeat":null,"eventID":null,"source":null)")),
         true,
         [](const Persisted& p) {
             const Todo& t = p.todos[0];
             // Tests whether the optionals are present, not their values, so a null read as 0,
             // false or an empty text would fail.
             EXPECT_FALSE(t.doneAt || t.prio || t.sourceItemKey || t.remindAt || t.remindRepeat || t.eventID ||
                          t.source);
         }},
        {"unknown keys in a todo and at the top are ignored",
         fileWith(minimalTodo(R"("colour":"red","nested":{"a":[1]})"), R"("lastImportDay":"","version":3)"), true,
         [](const Persisted& p) { EXPECT_EQ(p.todos.size(), 1); }},
        {"dismissed missing", fileWith(minimalTodo()), true, [](const Persisted& p) { EXPECT_FALSE(p.dismissed); }},
        {"dismissed null", fileWith(minimalTodo(), R"("lastImportDay":"","dismissed":null)"), true,
         [](const Persisted& p) { EXPECT_FALSE(p.dismissed); }},
        {"dismissed kept in order", fileWith(minimalTodo(), R"("lastImportDay":"","dismissed":["b","a"])"), true,
         [](const Persisted& p) {
             // The order has a meaning, because the store keeps its oldest dismissal first and
             // drops from that end.
             EXPECT_EQ(*p.dismissed, (QStringList{"b", "a"}));
         }},
        {"lower-case id",
         R"({"todos":[{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","text":"x","done":true,"createdAt":0}],"lastImportDay":""})",
         true, [](const Persisted& p) { EXPECT_EQ(uuidText(p.todos[0].id), QString::fromLatin1(kId)); }},
        {"doneAt 0 is the reference date", fileWith(minimalTodo(R"("doneAt":0)")), true,
         [](const Persisted& p) { EXPECT_EQ(*p.todos[0].doneAt, 0.0); }},
        {"negative instants", fileWith(minimalTodo(R"("remindAt":-86400.25)")), true,
         [](const Persisted& p) { EXPECT_EQ(*p.todos[0].remindAt, -86400.25); }},
        {"no todos at all", R"({"todos":[],"lastImportDay":""})", true,
         [](const Persisted& p) { EXPECT_TRUE(p.todos.isEmpty()); }},

        {"a todo without createdAt rejects the file",
         R"({"todos":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","done":false,"createdAt":1},)"
         R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FE","text":"b","done":false}],"lastImportDay":""})",
         false,
         {}},
        {"braced id",
         fileWith(R"("id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","text":"a","done":false,"createdAt":1)"),
         false,
         {}},
        {"id without hyphens",
         fileWith(R"("id":"6F9619FF8B86D011B42D00C04FC964FF","text":"a","done":false,"createdAt":1)"),
         false,
         {}},
        {"urn id",
         fileWith(R"("id":"urn:uuid:6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","done":false,"createdAt":1)"),
         false,
         {}},
        {"id with a non-hex digit",
         fileWith(R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FG","text":"a","done":false,"createdAt":1)"),
         false,
         {}},
        {"id with a hyphen out of place",
         fileWith(R"("id":"6F9619F-F8B86-D011-B42D-00C04FC964FF","text":"a","done":false,"createdAt":1)"),
         false,
         {}},
        {"id as a number", fileWith(R"("id":7,"text":"a","done":false,"createdAt":1)"), false, {}},
        {"done as 1",
         fileWith(R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","done":1,"createdAt":1)"),
         false,
         {}},
        {"createdAt as text",
         fileWith(R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","done":false,"createdAt":"1")"),
         false,
         {}},
        {"text null",
         fileWith(R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":null,"done":false,"createdAt":1)"),
         false,
         {}},
        {"prio as text", fileWith(minimalTodo(R"("prio":"true")")), false, {}},
        {"remindAt as text", fileWith(minimalTodo(R"("remindAt":"soon")")), false, {}},
        {"dismissed with a number", fileWith(minimalTodo(), R"("lastImportDay":"","dismissed":["a",1])"), false, {}},
        {"lastImportDay missing", R"({"todos":[]})", false, {}},
        {"todos missing", R"({"lastImportDay":""})", false, {}},
        {"todos not an array", R"({"todos":{},"lastImportDay":""})", false, {}},
        {"a todo that is not an object", R"({"todos":[1],"lastImportDay":""})", false, {}},
        {"array at the top", R"([{"todos":[],"lastImportDay":""}])", false, {}},
        {"truncated", R"({"todos":[],"lastImportDay":"20)", false, {}},
        {"not JSON", "todos", false, {}},
        {"empty file", "", false, {}},
        {"invalid UTF-8 in a text", fileWith(minimalTodo(R"("tag":")" + QByteArray("\xC3\x28") + R"(")")), false, {}},
    };
    return cases;
}

class DecodeTodosFile : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTodosFile, AcceptsWholeFilesOrNothing) {
    const DecodeCase& c = GetParam();
    const auto p = Persisted::decode(c.json);
    // Has to stop the test on a mismatch, and prints the JSON so that the failing input can be
    // seen.
    ASSERT_EQ(p.has_value(), c.accepted) << c.json.constData();
    // Calling an empty std::function throws, so a row without a check is skipped here.
    if (p && c.check) c.check(*p);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTodosFile, ::testing::ValuesIn(decodeCases()),
                         [](const auto& info) { return test::caseName(info.param.name); });

// ---- encoding

TEST(TodosFileEncoding, WritesTheFieldsInOrderCompactWithAbsentOnesLeftOut) {
    // Sets every field, with prio false and not true, to show that a false flag is written. The
    // second record sets just an id and a text, so its optional fields must be missing from the
    // output.
    Todo full;
    full.id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    full.text = QStringLiteral("Call \"Bob\"\n");
    full.tag = QStringLiteral("WRK");
    full.done = true;
    full.doneAt = 0.5;
    full.createdAt = -2;
    full.prio = false;
    full.sourceItemKey = QStringLiteral("call-bob");
    // Chosen so that the expected text shows plain decimal digits, 1000000000.25, where a shorter
    // exponent form would also be possible.
    full.remindAt = 1e9 + 0.25;
    full.remindRepeat = QStringLiteral("daily");
    full.eventID = QStringLiteral("E1");
    full.source = QStringLiteral("brief");
    Todo bare;
    bare.id = full.id;
    bare.text = QStringLiteral("x");

    const auto bytes = Persisted{{full, bare}, QStringLiteral("2025-06-02"), QStringList{"a"}}.encode();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(
        *bytes,
        QByteArray(
            R"({"todos":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"Call \"Bob\"\n","tag":"WRK",)"
            R"("done":true,"doneAt":0.5,"createdAt":-2,"prio":false,"sourceItemKey":"call-bob","remindAt":1000000000.25,)"
            R"("remindRepeat":"daily","eventID":"E1","source":"brief"},)"
            R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"x","done":false,"createdAt":0}],)"
            R"("lastImportDay":"2025-06-02","dismissed":["a"]})"));
    // Reading the bytes back gives equal records. The two share one id, so decoding does not
    // reject duplicates.
    const auto back = Persisted::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->todos, (QList<Todo>{full, bare}));
}

// Unknown members are skipped on reading and have no place in the record, so a read followed by a
// write removes them from the file.
TEST(TodosFileEncoding, DropsUnknownKeysAndUpperCasesTheIdOnTheNextWrite) {
    const auto read = Persisted::decode(
        R"({"todos":[{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","text":"a","done":false,"createdAt":1,"colour":"red"}],)"
        R"("lastImportDay":"","version":3})");
    ASSERT_TRUE(read);
    const QByteArray written = *read->encode();
    EXPECT_FALSE(written.contains("colour"));
    EXPECT_FALSE(written.contains("version"));
    // Searches for the bare word, so this would also find a sourceItemKey that was written
    // although it is absent.
    EXPECT_FALSE(written.contains("source"));
    EXPECT_TRUE(written.contains(kId));
}

TEST(TodosFileEncoding, AnInstantWithoutJsonFormFailsTheWholeEncoding) {
    // JSON has no number form for infinity or NaN. One such value must give no bytes at all, not a
    // file with a gap or a null in it.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        Todo t;
        t.text = QStringLiteral("x");
        t.remindAt = bad;
        EXPECT_FALSE((Persisted{{t}, {}, QStringList{}}.encode()));
        // Cleared so that the second encoding can fail only because of createdAt.
        t.remindAt.reset();
        t.createdAt = bad;
        EXPECT_FALSE((Persisted{{t}, {}, QStringList{}}.encode()));
    }
}

TEST(TodosFileEncoding, InstantsRoundTripToTheSameDouble) {
    // Edge values first: zero, the neighbour of a typical instant, fractions without an exact
    // binary form, and the smallest and largest magnitudes. Printing too few digits would merge
    // the neighbour with 770000000.
    std::vector<double> values = {0.0,
                                  -0.5,
                                  770000000.123456789,
                                  std::nextafter(770000000.0, 1e10),
                                  0.1,
                                  1.0 / 3.0,
                                  -978307200.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::min()};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(42);
    while (values.size() < 2000) {
        // Random bit patterns reach all exponents, not just everyday sizes. Those that turn out to
        // be infinity or NaN are left out, since encoding refuses them.
        const double d = std::bit_cast<double>(random());
        if (std::isfinite(d)) values.push_back(d);
    }
    QList<Todo> todos;
    for (const double v : values) {
        Todo t;
        t.createdAt = v;
        t.doneAt = v;
        // The negated value tests the other sign of each number at no extra cost.
        t.remindAt = -v;
        todos.append(t);
    }
    const auto back = Persisted::decode(*Persisted{todos, {}, QStringList{}}.encode());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->todos.size(), todos.size());
    for (qsizetype i = 0; i < todos.size(); ++i) {
        // Compared bit by bit, because == takes 0.0 and -0.0 for equal. The two comparisons below
        // go by value.
        EXPECT_EQ(std::bit_cast<quint64>(back->todos[i].createdAt), std::bit_cast<quint64>(values[i])) << values[i];
        EXPECT_EQ(*back->todos[i].doneAt, values[i]);
        EXPECT_EQ(*back->todos[i].remindAt, -values[i]);
    }
}

// ---- normalised text

struct NormaliseCase {
    const char* name;
    QString text;
    QString normalised;
};

const std::vector<NormaliseCase>& normaliseCases() {
    // The steps are: trim both ends, replace each pair of spaces by one in a single pass, then
    // lower the case. Five spaces are two pairs and one left over, so three remain. Normalising
    // twice can therefore give another result: "a   b" becomes "a  b" and then "a b".
    static const std::vector<NormaliseCase> cases = {
        {"ends trimmed first, then one pass", QStringLiteral("  Call  Bob   Today "),
         QStringLiteral("call bob  today")},
        {"only white space", QStringLiteral(" \t\n\r\u00A0\u2028\u2029\u0085\u000B\u000C"), QString()},
        {"three spaces become two", QStringLiteral("a   b"), QStringLiteral("a  b")},
        {"four spaces become two", QStringLiteral("a    b"), QStringLiteral("a  b")},
        {"five spaces become three", QStringLiteral("a     b"), QStringLiteral("a   b")},
        {"inner tabs and no-break spaces stay", QStringLiteral("a\t\tb\u00A0\u00A0c"),
         QStringLiteral("a\t\tb\u00A0\u00A0c")},
        {"outer no-break space and separators go", QStringLiteral("\u00A0\u2003X\u2029\u0085"), QStringLiteral("x")},
        {"lower-casing is not Turkish", QStringLiteral("İSTANBUL"), QStringLiteral("i\u0307stanbul")},
        {"non-Latin letters lower-case", QStringLiteral("ÄÖÜ ΑΒΓ"), QStringLiteral("äöü αβγ")},
    };
    return cases;
}

class NormalisedTodoText : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormalisedTodoText, FollowsTheThreeSteps) {
    EXPECT_EQ(normalizedTodoText(GetParam().text), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalisedTodoText, ::testing::ValuesIn(normaliseCases()));

// Trims the same kinds of white space as the normalised form, including the paragraph separator,
// but leaves the inside as typed. This is the form for display, not for matching.
TEST(TrimmedTodoText, KeepsLetterCaseAndInnerSpaces) {
    EXPECT_EQ(trimmedTodoText(QStringLiteral("\n  Call  BOB \u2029")), QStringLiteral("Call  BOB"));
}

// ---- the record

TEST(TodoRecord, StartsWithAFreshIdCreatedNowAndNothingElse) {
    ManualRuntime runtime(770000000.25);
    // The constructor takes createdAt from the shared runtime, so this must be set before the
    // records are made.
    Runtime::setShared(&runtime);
    const Todo a(QStringLiteral("Call Bob"), QStringLiteral("WRK"), true, 12.5);
    const Todo b(QStringLiteral("Call Bob"), QStringLiteral("WRK"), true, 12.5);
    // The runtime is a local object, so the shared pointer is cleared before it goes out of scope.
    // The checks below no longer need a clock.
    Runtime::setShared(nullptr);

    EXPECT_FALSE(a.id.isNull());
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.createdAt, 770000000.25);
    EXPECT_EQ(a.text, QStringLiteral("Call Bob"));
    EXPECT_EQ(a.tag, QStringLiteral("WRK"));
    EXPECT_TRUE(a.done);
    EXPECT_EQ(a.doneAt, 12.5);
    EXPECT_FALSE(a.prio || a.sourceItemKey || a.remindAt || a.remindRepeat || a.eventID || a.source);
}

TEST(TodoRecord, SourceNoteComparesTheSourceExactly) {
    // The source must match to the letter: a capital or a trailing space gives no note, and
    // neither does an unknown or absent source.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {QStringLiteral("brief"), QStringLiteral("from your brief")},
        {QStringLiteral("calendar"), QStringLiteral("from your calendar")},
        {QStringLiteral("item"), QStringLiteral("pulled from a brief item")},
        {QStringLiteral("you"), std::nullopt},
        {QStringLiteral("Brief"), std::nullopt},
        {QStringLiteral("brief "), std::nullopt},
        {QStringLiteral("mail"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [source, note] : cases) {
        Todo t;
        t.source = source;
        EXPECT_EQ(t.sourceNote(), note) << source.value_or(QStringLiteral("(absent)")).toStdString();
    }
}

// Equality takes two Unicode spellings of one text as the same but still tells upper from lower
// case. It is thus stricter than the normalised match used by imports.
TEST(TodoRecord, EqualityCoversEveryFieldWithTextsByCanonicalEquivalence) {
    Todo base;
    base.id = QUuid::fromString(QString::fromLatin1(kId));
    base.text = QStringLiteral("Caf\u00E9");
    base.createdAt = 1;

    Todo decomposed = base;
    decomposed.text = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(base, decomposed);
    // Equal records must have equal hashes, or a hash container could miss one that it holds. The
    // hash therefore has to treat both spellings alike too.
    EXPECT_EQ(qHash(base), qHash(decomposed));

    const std::vector<std::function<void(Todo&)>> changes = {
        [](Todo& t) { t.id = QUuid::createUuid(); },
        [](Todo& t) { t.text = QStringLiteral("caf\u00E9"); },
        [](Todo& t) { t.tag = QStringLiteral("WRK"); },
        [](Todo& t) { t.done = true; },
        [](Todo& t) { t.doneAt = 1; },
        [](Todo& t) { t.createdAt = std::nextafter(1.0, 2.0); },
        [](Todo& t) { t.prio = false; },
        [](Todo& t) { t.sourceItemKey = QString(); },
        [](Todo& t) { t.remindAt = 0; },
        [](Todo& t) { t.remindRepeat = QStringLiteral("daily"); },
        [](Todo& t) { t.eventID = QStringLiteral("E"); },
        [](Todo& t) { t.source = QStringLiteral("you"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        Todo other = base;
        changes[i](other);
        EXPECT_NE(base, other) << "field " << i + 1;
        // Different records may share a hash in principle, but this check shows that each field
        // goes into it.
        EXPECT_NE(qHash(base), qHash(other)) << "field " << i + 1;
    }
}

TEST(StrictUuid, AcceptsOnlyTheHyphenatedThirtySixCharacterForm) {
    // The id of zeros is a valid result. The parser returns an optional, so it can't be confused
    // with a failure.
    EXPECT_TRUE(parseStrictUuid(QStringLiteral("00000000-0000-0000-0000-000000000000")));
    EXPECT_TRUE(parseStrictUuid(QStringLiteral("6f9619ff-8B86-d011-B42D-00c04fc964ff")));
    // Some of these are 36 characters long, such as the one with a leading space and a digit
    // missing, so checking the length is not enough. Each position has to hold an ASCII hex digit
    // or a hyphen.
    for (const char* bad : {"", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "(6F9619FF-8B86-D011-B42D-00C04FC964FF)",
                            "6F9619FF-8B86-D011-B42D-00C04FC964FF ", " 6F9619FF-8B86-D011-B42D-00C04FC964F",
                            "6F9619FF-8B86-D011-B42D-00C04FC964F\u00DF", "6F9619FF+8B86-D011-B42D-00C04FC964FF"}) {
        EXPECT_FALSE(parseStrictUuid(QString::fromUtf8(bad))) << bad;
    }
    // Letter case is accepted on input but not kept: the text form is upper case.
    EXPECT_EQ(uuidText(*parseStrictUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"))),
              QString::fromLatin1(kId));
}

}  // namespace
}  // namespace morvelle
