/*
 * Derives the look, texts and links of a bullet card from the bullet's raw markdown, its flags and
 * the swipe distance. For the meeting link, joinInfo takes the URL from the markdown, reads the
 * first clock time, and lets isImminent place that time on today's date and compare it with now.
 * The colour functions blend shared style colours by fractions and clamp them. Nothing is kept
 * between calls except the two compiled patterns, so the functions can be called in any order.
 */
#include "Solvane/Cards/ItemBento.h"

#include "Foundation/Dates.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/Regex.h"
#include "Foundation/Text.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Style/ViewStyle.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace morvelle::ItemBento {

namespace {

// An optional space, the middle dot, an optional space, "[Join]" and a parenthesised target.
const Regex& joinLink() {
    // At most one space on each side of the dot goes with the link; wider gaps stay in the text.
    // The static is compiled on first use and then shared by all calls.
    static const Regex re(QStringLiteral(" ?\u00B7 ?\\[Join\\]\\([^)]+\\)"));
    return re;
}

const Regex& clockTime() {
    static const Regex re(QStringLiteral("\\d{1,2}:\\d{2}"));
    return re;
}

constexpr double kLeadBefore = 900;   // imminent from 15 minutes before the time
constexpr double kTrailAfter = 7200;  // until 2 hours after it
constexpr double kHintShownBeyond = 6;

// Decimal digits of any script, as the pattern's \d matches them; absent when one is not.
std::optional<int> decimal(QStringView digits) {
    // Overflow cannot occur here, because clockTime() matches at most two digits on either side of
    // the colon.
    int value = 0;
    for (const QChar c : digits) {
        const int d = c.digitValue();
        if (d < 0) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

using WallTime = std::tuple<int, int, int, int, int, int>;
WallTime wallTime(const dates::Components& c) {
    return {c.year, c.month, c.day, c.hour, c.minute, c.second};
}

// Today at h:m:00; a wall time a clock change skips becomes the first instant after the gap.
std::optional<Instant> todayAt(int h, int m, Instant now, const QString& zoneId) {
    const dates::Components today = dates::components(now, zoneId);
    const std::optional<Instant> t = dates::instantFromLocal(today.year, today.month, today.day, h, m, 0, zoneId);
    if (!t) return std::nullopt;
    const WallTime wanted{today.year, today.month, today.day, h, m, 0};
    // Converting back reveals a skipped time: where clocks jump from 02:00 to 03:00, a wanted
    // 02:30 comes back as some other wall time and the comparison fails.
    if (wallTime(dates::components(*t, zoneId)) == wanted) return t;
    // Skipped: search the last day for the first instant whose wall time is not before the one asked for.
    // Whole seconds: lo is before it, hi not.
    double lo = std::floor(*t) - 86400, hi = std::floor(*t) + 86400;
    // The search needs an upper end that is not before the wanted time; without one there is no
    // answer to close in on.
    if (wallTime(dates::components(hi, zoneId)) < wanted) return std::nullopt;
    // Each step halves a window of 172800 seconds, so it ends after about 18 steps. In the 02:00
    // to 03:00 case, hi ends on 03:00:00, the first instant that reads later than 02:30.
    while (hi - lo > 1) {
        const double mid = std::floor((lo + hi) / 2);
        (wallTime(dates::components(mid, zoneId)) < wanted ? lo : hi) = mid;
    }
    return hi;
}

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(static_cast<float>(std::clamp(a, 0.0, 1.0)));
    return c;
}

QColor mixed(const QColor& a, const QColor& b, double t) {
    // A fraction outside 0 to 1 would push channels past the two end colours, so it is clamped
    // first. Alpha is blended like the other channels.
    t = std::clamp(t, 0.0, 1.0);
    const auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

}  // namespace

QString displayMarkdown(const BriefingItem& item) {
    const QString& md = item.markdown;
    QString out;
    qsizetype from = 0;
    // Copies the text between matches and skips the matches themselves: "Standup 9:30 · [Join](u)
    // with Ann" becomes "Standup 9:30 with Ann".
    for (const Regex::Match& m : joinLink().allMatches(md)) {
        out += QStringView(md).mid(from, m.start - from);
        from = m.start + m.length;
    }
    // The tail after the last match; with no match at all, this is the whole text.
    out += QStringView(md).mid(from);
    return text::trimmed(out);
}

std::optional<ClockTime> firstClockTime(const QString& markdown) {
    const std::optional<Regex::Match> time = clockTime().firstMatch(markdown);
    if (!time) return std::nullopt;
    const QString found = time->text();
    const qsizetype colon = found.indexOf(u':');
    // The pattern guarantees a colon with one or two digits before it and two after, so both
    // halves are non-empty.
    const std::optional<int> h = decimal(QStringView(found).left(colon));
    const std::optional<int> m = decimal(QStringView(found).mid(colon + 1));
    if (!h || !m) return std::nullopt;
    return ClockTime{*h, *m};
}

bool isImminent(const std::optional<ClockTime>& time, Instant now, const QString& zoneId) {
    // The pattern accepts any digits, so "34:56" gets this far and is turned down here, before a
    // date is built from it.
    if (!time || time->hour > 23 || time->minute > 59) return false;
    const std::optional<Instant> target = todayAt(time->hour, time->minute, now, zoneId);
    if (!target) return false;
    const double t = *target - now;
    // t is the number of seconds until the time. For 10:00, 9:46 gives 840 and counts, 9:45 gives
    // 900 and does not; 11:59 gives -7140 and counts, 12:00 gives -7200 and does not.
    return t > -kTrailAfter && t < kLeadBefore;
}

std::optional<JoinInfo> joinInfo(const BriefingItem& item, Instant now, const QString& zoneId) {
    // Reads the raw markdown, since displayMarkdown has already cut the Join link out.
    const std::optional<QUrl> url = MeetingWatcher::joinURL(item.markdown);
    if (!url) return std::nullopt;
    return JoinInfo{*url, isImminent(firstClockTime(item.markdown), now, zoneId)};
}

double xOffset(const QString& key, bool hovered, const QString& hoveredKey, double swipeX) {
    return hovered && hoveredKey == key ? swipeX : 0;
}

QString copiedText(const BriefingItem& item) {
    return ItemFlagStore::cleanedText(item.markdown);
}

QString dragPayload(const BriefingItem& item, bool prio) {
    const QString text = item.suggestedTodoText();
    json::Writer w;
    w.beginObject();
    w.key(u"morvelle").boolean(true);
    w.key(u"key").string(item.id);
    w.key(u"text").string(text);
    w.key(u"prio").boolean(prio);
    w.endObject();
    const std::optional<QString> payload = text::decodeUtf8(w.take());
    return payload ? *payload : text;
}

SwipeHint swipeHint(double x, bool cleared) {
    SwipeHint hint;
    hint.shown = std::abs(x) > kHintShownBeyond;
    const ViewStyle& style = ViewStyle::shared();
    if (x > 0) {
        hint.leading = true;
        hint.symbol = QStringLiteral("bolt.fill");
        hint.label = QStringLiteral("PRIO");
        // The colour deepens with the swipe: 45 points give an alpha of 0.5, and from 76.5 points
        // it stays at 0.85.
        hint.fill = withAlpha(style.orange(), std::min(x / 90, 0.85));
        hint.labelColor = withAlpha(Qt::black, 0.8);
    } else {
        hint.symbol = cleared ? QStringLiteral("trash.fill") : QStringLiteral("checkmark");
        hint.label = cleared ? QStringLiteral("REMOVE") : QStringLiteral("CLEAR");
        // x is zero or negative here, so dividing by -90 gives a positive alpha; it stops rising
        // at 0.75, reached at -67.5 points.
        hint.fill = withAlpha(cleared ? style.red() : style.green(), std::min(x / -90, 0.75));
        hint.labelColor = Qt::white;
    }
    return hint;
}

QColor fill(double prio, double hover) {
    // White at 5% at rest rises to 10% under full hover; prio then blends that towards orange at
    // 16%.
    const QColor resting = withAlpha(Qt::white, 0.05 + 0.05 * std::clamp(hover, 0.0, 1.0));
    return mixed(resting, withAlpha(ViewStyle::shared().orange(), 0.16), prio);
}

QColor stroke(double prio) {
    return withAlpha(ViewStyle::shared().orange(), 0.45 * std::clamp(prio, 0.0, 1.0));
}

double textOpacity(double cleared) {
    // Falls from 0.92 for an open bullet to 0.35 for a cleared one; halfway it is 0.635.
    return 0.92 + (0.35 - 0.92) * std::clamp(cleared, 0.0, 1.0);
}

double scale(double hover) {
    // Hover is not clamped here, unlike in fill, so a spring that overshoots to 1.1 shows as a
    // scale of 1.0165.
    return 1 + 0.015 * hover;
}

}  // namespace morvelle::ItemBento
