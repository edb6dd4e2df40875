/*
 * Drives the JSON writer through chained calls and checks the bytes that take() returns. Layout,
 * key order and escaping are compared byte for byte; strings and numbers are also read back
 * through QJsonDocument to show that no value changes. The caller gives keys, values and matching
 * begin and end calls, and the writer adds commas, line breaks and indentation itself.
 */
#include "Foundation/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvelle::json {
namespace {

TEST(JsonWriter, PrettyLayoutAndEmptyContainers) {
    Writer w(Writer::Style::Pretty);
    w.beginObject();
    w.key(u"a").beginArray().endArray();
    // Each end call has to match the innermost open container: the object inside the array is
    // closed before the array.
    w.key(u"b").beginArray().string(u"x").beginObject().key(u"k").boolean(true).endObject().endArray();
    w.key(u"c").beginObject().endObject();
    w.key(u"d").null();
    w.endObject();
    EXPECT_EQ(w.take(), QByteArray("{\n"
                                   "  \"a\": [],\n"
                                   "  \"b\": [\n"
                                   "    \"x\",\n"
                                   "    {\n"
                                   "      \"k\": true\n"
                                   "    }\n"
                                   "  ],\n"
                                   "  \"c\": {},\n"
                                   "  \"d\": null\n"
                                   "}"));
}

TEST(JsonWriter, KeysWrittenInTheCodeReadAsAnyOther) {
    using namespace Qt::Literals::StringLiterals;
    for (const Writer::Style style : {Writer::Style::Compact, Writer::Style::Pretty}) {
        Writer fromCode(style), fromText(style);
        fromCode.beginObject().key("id"_L1).number(1).key("say \"hi\""_L1).null().key("caf\xe9"_L1).boolean(true);
        fromText.beginObject().key(u"id").number(1).key(u"say \"hi\"").null().key(u"caf\u00e9").boolean(true);
        EXPECT_EQ(fromCode.endObject().take(), fromText.endObject().take());
    }
}

TEST(JsonWriter, CompactKeepsKeysInTheGivenOrder) {
    // A writer made without a style is compact. The bytes are compared directly because
    // QJsonObject sorts its keys and would hide a change of order.
    Writer w;
    w.beginObject().key(u"z").number(1).key(u"a").beginArray().number(2).number(3).endArray().endObject();
    EXPECT_EQ(w.take(), QByteArray(R"({"z":1,"a":[2,3]})"));
}

TEST(JsonWriter, StringsSurviveAParser) {
    const QString cases[] = {
        QString::fromUtf16(u"quote \" backslash \\ slash /"),
        QString::fromUtf16(u"controls \n\r\t\b\f \u0001 \u001f"),
        QString::fromUtf16(u"em dash \u2014, line sep \u2028, e\u0301, \U0001F600"),
        QString(),
    };
    for (const QString& s : cases) {
        Writer w;
        // The array is there for the reader: QJsonDocument holds an array or an object at the top,
        // not a bare string.
        w.beginArray().string(s).endArray();
        const QByteArray bytes = w.take();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        ASSERT_TRUE(doc.isArray()) << bytes.constData();
        EXPECT_EQ(doc.array().at(0).toString(), s);
    }
    Writer w;
    // The slash stays as it is, "é" becomes its two UTF-8 bytes C3 A9, and only the control
    // character needs an escape.
    w.string(QString::fromUtf16(u"/\u00e9\u0001"));
    EXPECT_EQ(w.take(), QByteArray("\"/\xC3\xA9\\u0001\"")) << "only what JSON requires is escaped";
}

TEST(JsonWriter, LoneSurrogatesAreEscapedNotReplaced) {
    // D800 is the first half of a surrogate pair, and "a" cannot be the second. Alone it has no
    // UTF-8 form, and a usual conversion would put U+FFFD in its place and lose the value.
    const QChar lone[] = {QChar(0xD800), QChar(u'a')};
    Writer w;
    w.string(QStringView(lone, 2));
    EXPECT_EQ(w.take(), QByteArray("\"\\ud800a\""));
}

TEST(JsonWriter, NumbersReadBackToTheSameDouble) {
    // The list includes the smallest and largest positive doubles, 5e-324 and about 1.8e308. The
    // last value lies above 2^53, where not every whole number has a double, so the literal is
    // itself rounded and must read back to that same double.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            1.0 / 3.0,
                            770000000.123456789,
                            799999999.9999999,
                            -1234.5e-7,
                            5e-324,
                            1.7976931348623157e308,
                            1e21,
                            123456789012345678.0};
    for (double d : cases) {
        Writer w;
        w.beginArray().number(d).endArray();
        const QByteArray bytes = w.take();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        ASSERT_TRUE(doc.isArray()) << bytes.constData();
        EXPECT_EQ(doc.array().at(0).toDouble(), d) << bytes.constData();
    }
    Writer w;
    // JSON has no form for infinity or NaN, so both become null and the array keeps its length.
    w.beginArray().number(std::numeric_limits<double>::infinity()).number(std::nan("")).number(42).endArray();
    EXPECT_EQ(w.take(), QByteArray("[null,null,42]"));
}

}  // namespace
}  // namespace morvelle::json

TEST(JsonWriter, InstantsAreWrittenAsPlainDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole values get no ".0", and values of this size no exponent. Printing with six significant
    // digits would turn 770508000.25 into 7.70508e+08 and lose the instant. Very large and very
    // small values do use an exponent.
    const Case cases[] = {{770508000.0, "[770508000]"},
                          {770508000.25, "[770508000.25]"},
                          {-0.5, "[-0.5]"},
                          {1e21, "[1e+21]"},
                          {5e-324, "[5e-324]"}};
    for (const Case& c : cases) {
        morvelle::json::Writer w;
        w.beginArray().number(c.value).endArray();
        EXPECT_EQ(w.take(), QByteArray(c.text));
    }
}
