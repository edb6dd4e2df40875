#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

// What the bullet card of the brief shows and hands out, as pure functions of the bullet, its
// flags and the swipe: the text without its Join link, the meeting link with its imminence, the
// offset and hint of a swipe, the copied text and the drag payload.
namespace morvelle::ItemBento {

// The markdown without " · [Join](…)" links, blanks trimmed at both ends (line breaks kept).
QString displayMarkdown(const BriefingItem& item);

struct JoinInfo {
    QUrl url;
    bool imminent = false;
    bool operator==(const JoinInfo&) const = default;
};
// The bullet's meeting link, imminent from 15 minutes before the first h:mm time of the bullet
// (today, in the zone) until 2 hours after it, both ends excluded.
std::optional<JoinInfo> joinInfo(const BriefingItem& item, Instant now, const QString& zoneId = {});

// The first "h:mm" or "hh:mm" of the text as read ("1234:56" reads 34:56); absent without one.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime&) const = default;
};
std::optional<ClockTime> firstClockTime(const QString& markdown);
// Whether now lies in the imminent window of that time today; a time that names no hour or
// minute of a day never does.
bool isImminent(const std::optional<ClockTime>& time, Instant now, const QString& zoneId = {});

// The swiped distance when this bullet is the hovered one (bullets sharing a key move together).
double xOffset(const QString& key, bool hovered, const QString& hoveredKey, double swipeX);

// What "Copy" puts on the clipboard: the markdown without "**" and "`", trimmed.
QString copiedText(const BriefingItem& item);

// The text/plain item of a drag onto the todo list: compact JSON with "morvelle", "key", "text"
// and "prio".
QString dragPayload(const BriefingItem& item, bool prio);

// The label behind a swiped card: what letting go would do.
struct SwipeHint {
    bool shown = false;
    bool leading = false;  // PRIO stands at the leading edge, CLEAR and REMOVE at the trailing one
    QString symbol;
    QString label;
    QColor fill;
    QColor labelColor;
};
SwipeHint swipeHint(double x, bool cleared);

// The card's fill and stroke; the PRIO, cleared and hover fractions run from 0 to 1 along their
// springs, so the colours glide as the flags change.
QColor fill(double prio, double hover);
QColor stroke(double prio);
double textOpacity(double cleared);
double scale(double hover);

}  // namespace morvelle::ItemBento
