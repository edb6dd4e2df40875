/*
 * Feeds damaged JSON to salvageObject() and compares what it keeps, as compact text, with a table
 * of expected results. Intact text must give the same object as parseObject(), and the last test
 * guards against running time that grows with the square of the input.
 */
#include "Foundation/Json.h"

#include "Support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

namespace morvelle::json {
namespace {

// QJsonObject sorts its keys, so expected texts list them alphabetically whatever the input order:
// "glassTint" comes before "notchTheme". "(none)" keeps a missing result apart from an empty
// object, "{}".
std::string compact(const std::optional<QJsonObject>& object) {
    if (!object) return "(none)";
    return QJsonDocument(*object).toJson(QJsonDocument::Compact).toStdString();
}

struct SalvageCase {
    const char* what;
    const char* text;
    const char* kept;  // compact JSON of what is kept, "(none)" when nothing is
};

// Damage costs the smallest part that cannot be read. A list or nested object keeps its good
// parts, while a string cut off before its closing quote is dropped whole.
const SalvageCase kSalvage[] = {
    {"a trailing comma loses nothing", R"({"notchTheme":"dusk","glassTint":0.25,})",
     R"({"glassTint":0.25,"notchTheme":"dusk"})"},
    {"a trailing comma with line breaks", "{\n  \"a\": true,\n  \"b\": [\"x\", \"y\"],\n}\n",
     R"({"a":true,"b":["x","y"]})"},
    {"one damaged value costs only its own member", R"({"a":1,"b":tru,"c":"kept"})", R"({"a":1,"c":"kept"})"},
    {"a damaged list keeps its readable elements", R"({"ids":["one","two",],"n":2})", R"({"ids":["one","two"],"n":2})"},
    {"a damaged nested object keeps its readable members", R"({"requests":[{"a":1,},{"b":2}]})",
     R"({"requests":[{"a":1},{"b":2}]})"},
    {"a cut-off end keeps what came before", R"({"a":1,"b":"unfinished)", R"({"a":1})"},
    {"a doubled comma is skipped", R"({"a":1,,"b":2})", R"({"a":1,"b":2})"},
    {"a member without a colon is dropped", R"({"k" 1,"j":2})", R"({"j":2})"},
    {"brackets and quotes inside strings do not count", R"({"s":"}],\"{[","t":1,})", R"({"s":"}],\"{[","t":1})"},
    {"a key that is no string is skipped", R"({1:2,"a":3})", R"({"a":3})"},
    {"an empty object", "{}", "{}"},
    {"not an object", "[1,2]", "(none)"},
    {"empty text", "", "(none)"},
    {"only an opening brace", "{", "{}"},
};

// GoogleTest finds this through the namespace of SalvageCase and prints the description; otherwise
// it would show the raw bytes of the struct.
void PrintTo(const SalvageCase& c, std::ostream* os) {
    *os << c.what;
}

class JsonSalvage : public ::testing::TestWithParam<SalvageCase> {};

TEST_P(JsonSalvage, KeepsEveryMemberThatReadsOnItsOwn) {
    EXPECT_EQ(compact(salvageObject(QByteArray(GetParam().text))), GetParam().kept);
}

// The descriptions also become test names, which must be unique within the suite, so two cases
// must not share one.
INSTANTIATE_TEST_SUITE_P(Cases, JsonSalvage, ::testing::ValuesIn(kSalvage),
                         [](const auto& info) { return test::caseName(info.param.what); });

TEST(JsonSalvage, AnIntactDocumentReadsAsTheStrictReaderReadsIt) {
    const QByteArray text = R"({"a":[1,{"b":null}],"c":"d","e":false})";
    EXPECT_EQ(salvageObject(text), parseObject(text));
}

TEST(JsonSalvage, DeepOrUnbalancedTextStaysLinear) {
    // A megabyte of openings, and a megabyte of small damaged members: no recursion past a few
    // levels, no rescans per member.
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(salvageObject("{\"a\":" + QByteArray(1 << 20, '[')));
    QByteArray many = "{";
    // Each member holds a damaged list, such as "k0":[1,], and the text never gets its closing
    // brace, yet all 20000 members must survive.
    for (int i = 0; i < 20000; ++i) many += "\"k" + QByteArray::number(i) + "\":[1,],";
    const auto kept = salvageObject(many);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 20000);
    // This 20000 is in milliseconds and covers both inputs; it has nothing to do with the member
    // count.
    EXPECT_LT(timer.elapsed(), 20000);  // a guard against quadratic time, not a speed goal
}

}  // namespace
}  // namespace morvelle::json
