/*
 * Pins down the text of the media scripts and the parsers that read it back. Builders put an id, a
 * verb or JavaScript into fixed text, and the tests compare byte counts, offsets and endings so
 * that a stray space shows up. The parsers are then fed built scripts, damaged ones and scripts of
 * another kind, which they must refuse. Integer parsing is checked at the edges of its range.
 */
#include "Platform/Media/MediaScripts.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace morvelle::platform {
namespace {

// Counts UTF-8 bytes, since QString::size() would count UTF-16 units and differ for text outside
// ASCII.
qsizetype bytes(const QString& text) {
    return text.toUtf8().size();
}

TEST(MediaScripts, FixedScriptsKeepTheirBytes) {
    EXPECT_EQ(bytes(scripts::musicQuery()), 229);
    EXPECT_EQ(bytes(scripts::spotifyQuery()), 289);
    EXPECT_EQ(bytes(scripts::tabListing()), 525);
    EXPECT_EQ(bytes(scripts::toggleMediaJavaScript()), 108);
    for (const QString& script : {scripts::musicQuery(), scripts::spotifyQuery(), scripts::tabListing()}) {
        EXPECT_FALSE(script.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(script.contains(QLatin1Char('\r')));
    }
    // With no line feed at the end, six feeds mean seven lines.
    EXPECT_EQ(scripts::musicQuery().count(QLatin1Char('\n')), 6);
    EXPECT_EQ(scripts::spotifyQuery().count(QLatin1Char('\n')), 7);
    EXPECT_EQ(scripts::tabListing().count(QLatin1Char('\n')), 15);
    EXPECT_TRUE(
        scripts::spotifyQuery().startsWith(QStringLiteral("tell application \"Spotify\"\n    if player state")));
    // The listing's line ends are a backslash and an n inside the script, not a line feed.
    EXPECT_TRUE(scripts::tabListing().contains(QStringLiteral("& (title of t) & \"\\n\"\n        end repeat")));
    EXPECT_EQ(scripts::outputMutedRead(), QStringLiteral("output muted of (get volume settings)"));
    EXPECT_EQ(scripts::setOutputMuted(true), QStringLiteral("set volume with output muted"));
    EXPECT_EQ(scripts::setOutputMuted(false), QStringLiteral("set volume without output muted"));
}

TEST(MediaScripts, TemplatesAreBuiltFromTheirFixedTexts) {
    const QString command = scripts::applicationCommand(QStringLiteral("Spotify"), QStringLiteral("next track"));
    EXPECT_EQ(command, QStringLiteral("tell application \"Spotify\" to next track"));

    // Tab script: 134 bytes, the id, 52 bytes, the JavaScript, 81 bytes.
    const QString js = scripts::toggleMediaJavaScript();
    // A negative id shows that the sign is written too. It takes 3 bytes, so the text after it
    // starts at 134 + 3 = 137, the JavaScript at 137 + 52 = 189, and the last 81 bytes at 189 +
    // 108 = 297.
    const QString tab = scripts::tabJavaScript(-42, js);
    const QByteArray utf8 = tab.toUtf8();
    ASSERT_EQ(utf8.size(), 134 + 3 + 52 + 108 + 81);
    EXPECT_TRUE(utf8.left(134).endsWith("if (id of t as text) is \""));
    EXPECT_EQ(utf8.mid(134, 3), "-42");
    EXPECT_TRUE(utf8.mid(137, 52).startsWith("\" then\n"));
    EXPECT_TRUE(utf8.mid(137, 52).endsWith("return execute t javascript \""));
    EXPECT_EQ(utf8.mid(189, 108), js.toUtf8());
    EXPECT_TRUE(utf8.right(81).endsWith("    return \"gone\"\nend tell"));

    // Focus script: 236 bytes, the id, 207 bytes, 16 lines.
    const QByteArray focus = scripts::focusTab(9223372036854775807LL).toUtf8();
    ASSERT_EQ(focus.size(), 236 + 19 + 207);
    EXPECT_EQ(focus.mid(236, 19), "9223372036854775807");
    EXPECT_EQ(focus.count('\n'), 15);
    EXPECT_TRUE(focus.endsWith("            end if\n        end repeat\n    end repeat\nend tell"));
}

TEST(MediaScripts, EmbeddedJavaScriptIsEscapedAndReadBack) {
    // Quotes and backslashes each gain a backslash, so the two characters \" in the JavaScript
    // become the four characters \\\" in the script. Parsing has to undo this exactly.
    const QString js = QStringLiteral(R"js(a("q\"") \ b)js");
    const QString source = scripts::tabJavaScript(7, js);
    EXPECT_TRUE(source.contains(QStringLiteral(R"js(javascript "a(\"q\\\"\") \\ b")js")));
    const std::optional<scripts::TabJavaScript> parsed = scripts::parseTabJavaScript(source);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->tabID, 7);
    EXPECT_EQ(parsed->javaScript, js);
    // The toggle script holds nothing that needs escaping, which is why it fills exactly 108 bytes
    // in the tab script above.
    EXPECT_EQ(scripts::escapedForStringLiteral(scripts::toggleMediaJavaScript()), scripts::toggleMediaJavaScript());

    // Taking the backslash from every escaped quote leaves bare quotes inside the string literal,
    // and the parser must refuse that instead of returning a shortened script.
    QString unescaped = source;
    unescaped.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    EXPECT_FALSE(scripts::parseTabJavaScript(unescaped));
    EXPECT_FALSE(scripts::parseTabJavaScript(scripts::focusTab(7)));
    EXPECT_EQ(scripts::parseFocusTab(scripts::focusTab(-3)), -3);
    EXPECT_FALSE(scripts::parseFocusTab(scripts::tabJavaScript(7, js)));
}

TEST(MediaScripts, CommandsAndMuteReadBack) {
    const auto command =
        scripts::parseApplicationCommand(QStringLiteral("tell application \"Music\" to previous track"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->applicationName, QStringLiteral("Music"));
    EXPECT_EQ(command->verb, QStringLiteral("previous track"));
    // An empty verb, a second line after the verb and a whole tell block are all refused, so a
    // parsed command stands for one line with one verb.
    EXPECT_FALSE(scripts::parseApplicationCommand(QStringLiteral("tell application \"Music\" to ")));
    EXPECT_FALSE(scripts::parseApplicationCommand(QStringLiteral("tell application \"Music\" to play\nquit")));
    EXPECT_FALSE(scripts::parseApplicationCommand(scripts::musicQuery()));
    EXPECT_EQ(scripts::parseSetOutputMuted(scripts::setOutputMuted(true)), true);
    // The comparison is with an optional, so a parsed false is told apart from a failure to parse.
    EXPECT_EQ(scripts::parseSetOutputMuted(scripts::setOutputMuted(false)), false);
    EXPECT_FALSE(scripts::parseSetOutputMuted(QStringLiteral("set volume 0")));
}

TEST(MediaScripts, IntegersAreSignedDecimalWithinSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    // The limits themselves parse, and one step beyond either gives no value instead of wrapping
    // or clamping. The minimum's magnitude is one more than the maximum, so its digits cannot be
    // gathered as a positive qint64 and negated afterwards. Blanks, a lone sign, a double sign and
    // other notations are refused, but leading zeros are accepted.
    const std::array cases{
        Case{"0", 0},
        Case{"+5", 5},
        Case{"-17", -17},
        Case{"007", 7},
        Case{"9223372036854775807", std::numeric_limits<qint64>::max()},
        Case{"-9223372036854775808", std::numeric_limits<qint64>::min()},
        Case{"9223372036854775808", std::nullopt},
        Case{"-9223372036854775809", std::nullopt},
        Case{"99999999999999999999", std::nullopt},
        Case{"", std::nullopt},
        Case{"+", std::nullopt},
        Case{"-", std::nullopt},
        Case{" 1", std::nullopt},
        Case{"1 ", std::nullopt},
        Case{"1.0", std::nullopt},
        Case{"0x1", std::nullopt},
        Case{"+-1", std::nullopt},
        Case{"١", std::nullopt},  // a digit, but not an ASCII one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scripts::parseInteger(QString::fromUtf8(c.text)), c.value);
    }
}

}  // namespace
}  // namespace morvelle::platform
