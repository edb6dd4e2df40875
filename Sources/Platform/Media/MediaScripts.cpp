/*
 * Builds the AppleScript texts of the media control and takes the value-carrying ones apart again.
 * Builders and parsers share the same fixed pieces, so a change to a piece reaches both sides, and
 * a text made by a builder can be matched exactly. Values travel in two forms: tab ids as plain
 * decimal digits, and JavaScript as an escaped literal that the parser unescapes. A parser answers
 * absent for a text that does not fit its frame, which lets a caller try one parser after another.
 */
#include "Platform/Media/MediaScripts.h"

#include <initializer_list>
#include <limits>
#include <utility>

namespace morvelle::platform::scripts {

namespace {

struct Line {
    int indent;
    const char* text;
};

// Lines joined by single line feeds, no line feed after the last.
QString joined(std::initializer_list<Line> lines) {
    QString out;
    bool first = true;
    for (const Line& line : lines) {
        if (!first) out += QLatin1Char('\n');
        first = false;
        out += QString(line.indent, QLatin1Char(' ')) + QString::fromUtf8(line.text);
    }
    return out;
}

// Ends just after an opening double quote, so the tab id must follow at once and tabScriptMiddle()
// must close the quote.
const QString& tabScriptHead() {
    static const QString text = joined({{0, R"(tell application "Google Chrome")"},
                                        {4, "repeat with w in windows"},
                                        {8, "repeat with t in tabs of w"},
                                        {12, R"(if (id of t as text) is ")"}});
    return text;
}

// Closes the quote around the id and opens the one around the JavaScript, which tabScriptTail()
// closes.
const QString& tabScriptMiddle() {
    static const QString text =
        QStringLiteral("\" then\n") + QString(16, QLatin1Char(' ')) + QStringLiteral("return execute t javascript \"");
    return text;
}

const QString& tabScriptTail() {
    static const QString text =
        QStringLiteral("\"\n") +
        joined({{12, "end if"}, {8, "end repeat"}, {4, "end repeat"}, {4, R"(return "gone")"}, {0, "end tell"}});
    return text;
}

const QString& focusScriptHead() {
    static const QString text = joined({{0, R"(tell application "Google Chrome")"},
                                        {4, "set wIdx to 0"},
                                        {4, "repeat with w in windows"},
                                        {8, "set wIdx to wIdx + 1"},
                                        {8, "set tIdx to 0"},
                                        {8, "repeat with t in tabs of w"},
                                        {12, "set tIdx to tIdx + 1"},
                                        {12, R"(if (id of t as text) is ")"}});
    return text;
}

// Unlike tabScriptTail(), this has no return after the loops, so only a tab that was found yields
// "ok".
const QString& focusScriptTail() {
    static const QString text = QStringLiteral("\" then\n") + joined({{16, "set active tab index of w to tIdx"},
                                                                      {16, "set index of w to 1"},
                                                                      {16, "activate"},
                                                                      {16, R"(return "ok")"},
                                                                      {12, "end if"},
                                                                      {8, "end repeat"},
                                                                      {4, "end repeat"},
                                                                      {0, "end tell"}});
    return text;
}

const QString& commandHead() {
    static const QString text = QStringLiteral("tell application \"");
    return text;
}

const QString& commandJoint() {
    static const QString text = QStringLiteral("\" to ");
    return text;
}

// The text between a fixed head and tail, or absent when source is not framed by them.
std::optional<QString> between(const QString& source, const QString& head, const QString& tail) {
    // Head and tail must not share characters. With head "ab" and tail "bc", the source "abc"
    // passes both tests below, yet the length for mid() would be -1, which takes all the rest
    // instead of failing.
    if (source.size() < head.size() + tail.size()) return std::nullopt;
    if (!source.startsWith(head) || !source.endsWith(tail)) return std::nullopt;
    return source.mid(head.size(), source.size() - head.size() - tail.size());
}

// Reverses escapedForStringLiteral(); absent when a bare double quote would have ended the literal.
std::optional<QString> unescapedStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) return std::nullopt;
        if (c == QLatin1Char('\\')) {
            // A lone backslash at the end would have escaped the closing quote of the literal.
            if (i + 1 >= text.size()) return std::nullopt;
            const QChar next = text.at(++i);
            // Only the two escapes that escapedForStringLiteral() writes are accepted; a backslash
            // followed by n, for instance, makes the whole text absent.
            if (next != QLatin1Char('\\') && next != QLatin1Char('"')) return std::nullopt;
            out += next;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

QString musicQuery() {
    // The early return for a stopped player keeps the script from asking for a current track.
    // Otherwise the reply is three fields parted by "|||".
    static const QString text = joined({{0, R"(tell application "Music")"},
                                        {4, R"(if player state is stopped then return "stopped")"},
                                        {4, "set s to player state as text"},
                                        {4, "set t to name of current track"},
                                        {4, "set a to artist of current track"},
                                        {4, R"(return s & "|||" & t & "|||" & a)"},
                                        {0, "end tell"}});
    return text;
}

QString spotifyQuery() {
    static const QString text = joined({{0, R"(tell application "Spotify")"},
                                        {4, R"(if player state is stopped then return "stopped")"},
                                        {4, "set s to player state as text"},
                                        {4, "set t to name of current track"},
                                        {4, "set a to artist of current track"},
                                        {4, "set art to artwork url of current track"},
                                        {4, R"(return s & "|||" & t & "|||" & a & "|||" & art)"},
                                        {0, "end tell"}});
    return text;
}

QString tabListing() {
    // In the raw string, \n stays a backslash and an n, so the script's own literal makes the line
    // feed when it runs. Window and tab numbers count from 1, and each line, the last included,
    // ends with a line feed.
    static const QString text = joined(
        {{0, R"(tell application "Google Chrome")"},
         {4, R"(set out to "")"},
         {4, "set wIdx to 0"},
         {4, "repeat with w in windows"},
         {8, "set wIdx to wIdx + 1"},
         {8, "set aIdx to active tab index of w"},
         {8, "set tIdx to 0"},
         {8, "repeat with t in tabs of w"},
         {12, "set tIdx to tIdx + 1"},
         {12, R"(set act to "0")"},
         {12, R"(if tIdx is aIdx then set act to "1")"},
         {12,
          R"(set out to out & wIdx & "|||" & tIdx & "|||" & act & "|||" & (id of t) & "|||" & (URL of t) & "|||" & (title of t) & "\n")"},
         {8, "end repeat"},
         {4, "end repeat"},
         {4, "return out"},
         {0, "end tell"}});
    return text;
}

QString outputMutedRead() {
    return QStringLiteral("output muted of (get volume settings)");
}

QString setOutputMuted(bool muted) {
    return QStringLiteral("set volume ") + (muted ? QStringLiteral("with") : QStringLiteral("without")) +
           QStringLiteral(" output muted");
}

QString applicationCommand(const QString& applicationName, const QString& verb) {
    return commandHead() + applicationName + commandJoint() + verb;
}

QString tabJavaScript(qint64 tabID, const QString& javaScript) {
    // The id needs no escaping, since it is only digits with perhaps a minus sign. The JavaScript
    // does, or its first double quote would end the literal early.
    return tabScriptHead() + QString::number(tabID) + tabScriptMiddle() + escapedForStringLiteral(javaScript) +
           tabScriptTail();
}

QString focusTab(qint64 tabID) {
    return focusScriptHead() + QString::number(tabID) + focusScriptTail();
}

QString toggleMediaJavaScript() {
    // Holds no double quote or backslash, so escaping leaves it unchanged. A runner may recognise
    // it by comparing the whole text, so any edit here must reach both sides through this
    // function.
    return QStringLiteral(
        "var v=document.querySelector('video,audio'); v ? (v.paused ? (v.play(),'ok') : (v.pause(),'ok')) : "
        "'novideo'");
}

QString escapedForStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Works in a single pass, so added backslashes are not escaped again: a"b becomes a\"b,
        // and one backslash becomes two.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

std::optional<qint64> parseInteger(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Empty text and a sign alone are not numbers.
    if (i == text.size()) return std::nullopt;
    // Accumulate negatively so the minimum of the range fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, because signed overflow is undefined. At value
        // -922337203685477580 a digit 8 still fits and gives exactly the minimum; for a digit 9
        // the bound becomes -922337203685477579, so the same value is refused.
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart: 9223372036854775808 is refused without a minus
        // sign and accepted with one.
        if (value == lowest) return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<ApplicationCommand> parseApplicationCommand(const QString& source) {
    if (!source.startsWith(commandHead())) return std::nullopt;
    // The first joint after the head ends the name; a later one stays part of the verb.
    const qsizetype joint = source.indexOf(commandJoint(), commandHead().size());
    if (joint < 0) return std::nullopt;
    ApplicationCommand command{source.mid(commandHead().size(), joint - commandHead().size()),
                               source.mid(joint + commandJoint().size())};
    // The tab scripts begin with the same head, but a line break follows their application name. A
    // joint found further on, say inside their JavaScript, leaves a double quote in the name and
    // is refused here. An empty name passes, so the caller has to check it.
    if (command.applicationName.contains(QLatin1Char('"')) || command.verb.isEmpty() ||
        command.verb.contains(QLatin1Char('\n')))
        return std::nullopt;
    return command;
}

std::optional<TabJavaScript> parseTabJavaScript(const QString& source) {
    const std::optional<QString> inner = between(source, tabScriptHead(), tabScriptTail());
    if (!inner) return std::nullopt;
    // The first match is the right one: in a built script only the id's digits stand before it,
    // whatever the JavaScript holds.
    const qsizetype middle = inner->indexOf(tabScriptMiddle());
    if (middle < 0) return std::nullopt;
    const std::optional<qint64> id = parseInteger(inner->left(middle));
    const std::optional<QString> javaScript = unescapedStringLiteral(inner->mid(middle + tabScriptMiddle().size()));
    // Both halves must be valid; a good id with a badly escaped JavaScript is still absent.
    if (!id || !javaScript) return std::nullopt;
    return TabJavaScript{*id, *javaScript};
}

std::optional<qint64> parseFocusTab(const QString& source) {
    const std::optional<QString> inner = between(source, focusScriptHead(), focusScriptTail());
    if (!inner) return std::nullopt;
    // With head and tail removed only the id may remain, so a stray space makes it absent.
    return parseInteger(*inner);
}

std::optional<bool> parseSetOutputMuted(const QString& source) {
    // Compares whole texts, so other spacing or case is absent. Callers must tell a present false,
    // which means unmute, from absent.
    if (source == setOutputMuted(true)) return true;
    if (source == setOutputMuted(false)) return false;
    return std::nullopt;
}

}  // namespace morvelle::platform::scripts
