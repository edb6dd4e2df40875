/*
 * Pins the functions behind a bullet in the brief: the text it shows, when its meeting link
 * becomes a join capsule, how it looks when hovered, flagged, cleared or swiped, and what it hands
 * over when copied or dragged. The tests build a BriefingItem from markdown, or pass plain
 * numbers, and compare what comes back; no window is needed. The join tests hand in the current
 * time and the zone, so their outcome does not depend on when they run. One test also covers the
 * look of the section cards around the bullets.
 */
#include "Solvane/Cards/ItemBento.h"

#include "Foundation/Dates.h"
#include "Solvane/Cards/BriefLook.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/FlagStoreSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

// The zone must have clock changes: with a fixed offset the test of the skipped hour would have no
// gap to fall into.
const QString kZone = QStringLiteral("Europe/Berlin");
const QString kZoom = QStringLiteral("https://zoom.us/j/123");

// Turns a wall-clock time in kZone into an instant. The optional is dereferenced unchecked, so
// pass a date and time that instantFromLocal accepts.
Instant at(int y, int mo, int d, int h, int mi, int s = 0) {
    return *dates::instantFromLocal(y, mo, d, h, mi, s, kZone);
}

// QColor compares exactly, alpha included, so a case has to spell out the same fraction as the
// code: 6.5 / 90 matches, a rounded 0.072 would not.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

}  // namespace

// The dot and the link go together, with or without spaces around the dot, and more than once in a
// bullet. A link without the dot stays. The address plays no part, as "x" is enough, and marks
// such as ** stay in the text.
TEST(ItemBentoText, TheJoinLinkLeavesTheShownTextOnly) {
    struct Case {
        const char* markdown;
        const char* shown;
    } cases[] = {
        {"Standup 9:30 \u00B7 [Join](https://zoom.us/j/123)", "Standup 9:30"},
        {"Standup 9:30\u00B7[Join](https://example.org/x)", "Standup 9:30"},
        {"A \u00B7 [Join](https://a) and B \u00B7 [Join](https://b) done", "A and B done"},
        {"Kept [Join](https://zoom.us/j/1) without its dot", "Kept [Join](https://zoom.us/j/1) without its dot"},
        {"  **Ship** it \u00B7 [Join](x)  ", "**Ship** it"},
        {"\tTabbed \u00B7 [Join](https://zoom.us/j/1)\t", "Tabbed"},
    };
    for (const Case& c : cases) {
        // The literals hold a dot outside ASCII, so they are read as UTF-8; read as Latin-1, its
        // two bytes would become two characters.
        const BriefingItem item(QString::fromUtf8(c.markdown));
        EXPECT_EQ(ItemBento::displayMarkdown(item), QString::fromUtf8(c.shown)) << c.markdown;
        // The link stays in the bullet itself: its key, "Copy" and the payload keep it.
        EXPECT_EQ(item.markdown, QString::fromUtf8(c.markdown));
    }
}

// The bullet names a time but no day, so 9:30 is taken on the day of now. That gives a window from
// 9:15:00 to 11:30:00 with both ends left out: 9:15:00 is too early, 9:15:01 is in, 11:29:59 is
// still in and 11:30:00 is out.
TEST(ItemBentoJoin, ImminentFrom15MinutesBeforeTheTimeUntil2HoursAfterBothEndsExcluded) {
    dates::ScopedTimeZone zone(kZone);
    const BriefingItem standup(QStringLiteral("Standup 9:30 \u00B7 [Join](") + kZoom + u')');
    struct Case {
        Instant now;
        bool imminent;
    } cases[] = {
        {at(2026, 12, 18, 9, 15, 0), false},  {at(2026, 12, 18, 9, 15, 1), true},   {at(2026, 12, 18, 9, 30), true},
        {at(2026, 12, 18, 11, 29, 59), true}, {at(2026, 12, 18, 11, 30, 0), false}, {at(2026, 12, 18, 8, 0), false},
    };
    for (const Case& c : cases) {
        const auto info = ItemBento::joinInfo(standup, c.now, kZone);
        // The capsule exists outside the window too; there just imminent is false. The assert also
        // guards the dereferences below.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->url, QUrl(kZoom));
        EXPECT_EQ(info->imminent, c.imminent)
            << dates::format(c.now, QStringLiteral("HH:mm:ss"), {}, kZone).toStdString();
    }
}

TEST(ItemBentoJoin, TheFirstTimeCountsAndOnlyAMeetingLinkMakesACapsule) {
    const Instant tenOClock = at(2026, 12, 18, 10, 0);
    const auto joinOf = [&](const QString& md, Instant now) {
        return ItemBento::joinInfo(BriefingItem(md), now, kZone);
    };
    // Only 10:00 counts: at 14:20 that was more than 2 hours ago.
    const QString review = QStringLiteral("Review at 10:00 and 14:30 ") + kZoom;
    EXPECT_TRUE(joinOf(review, tenOClock)->imminent);
    // 14:20 is 10 minutes before 14:30, so this would be true if the second time counted.
    EXPECT_FALSE(joinOf(review, at(2026, 12, 18, 14, 20))->imminent);
    // "1234:56" reads as 34:56, which names no time.
    EXPECT_FALSE(joinOf(QStringLiteral("Room 1234:56 ") + kZoom, tenOClock)->imminent);
    // Minute 60 makes the time void. Read as 10:06 or as 10:00 it would be imminent at ten
    // o'clock.
    EXPECT_FALSE(joinOf(QStringLiteral("At 10:60 ") + kZoom, tenOClock)->imminent);
    // No time at all: a capsule, not imminent.
    EXPECT_FALSE(joinOf(QStringLiteral("Call ") + kZoom, tenOClock)->imminent);
    // A link that is no meeting link: no capsule, though the text still loses the Join link.
    const BriefingItem notes(QStringLiteral("Notes 10:00 \u00B7 [Join](https://example.org/n)"));
    // The two functions decide apart: the capsule depends on where the link leads, the shown text
    // on the dot and the Join label.
    EXPECT_FALSE(ItemBento::joinInfo(notes, tenOClock, kZone));
    EXPECT_EQ(ItemBento::displayMarkdown(notes), QStringLiteral("Notes 10:00"));
}

TEST(ItemBentoJoin, ATimeTheClockChangeSkipsIsTheFirstTimeAfterTheGap) {
    // On 29 March 2026 Berlin's clocks go from 02:00 to 03:00: "2:30" stands for 03:00.
    const BriefingItem item(QStringLiteral("Night deploy 2:30 ") + kZoom);
    EXPECT_FALSE(ItemBento::joinInfo(item, at(2026, 3, 29, 1, 40), kZone)->imminent);  // 20 min before 03:00
    EXPECT_TRUE(ItemBento::joinInfo(item, at(2026, 3, 29, 1, 50), kZone)->imminent);   // 10 min before
    // The two hours run from 03:00 as well, so the window is 01:45 before the change to 05:00
    // after it, both ends left out.
    EXPECT_TRUE(ItemBento::joinInfo(item, at(2026, 3, 29, 4, 59), kZone)->imminent);
    EXPECT_FALSE(ItemBento::joinInfo(item, at(2026, 3, 29, 5, 0), kZone)->imminent);
}

TEST(ItemBentoSwipe, OnlyTheHoveredKeyMovesAndBulletsSharingItMoveTogether) {
    EXPECT_EQ(ItemBento::xOffset(QStringLiteral("ship-it"), true, QStringLiteral("ship-it"), 42), 42);
    EXPECT_EQ(ItemBento::xOffset(QStringLiteral("other"), true, QStringLiteral("ship-it"), 42), 0);
    // With nothing hovered both keys are empty and would compare equal, so the flag between them
    // has to keep the bullet in place.
    EXPECT_EQ(ItemBento::xOffset(QString(), false, QString(), 42), 0);
}

// The hint appears beyond 6 either way, so 6 is still hidden and 6.5 shows. The fill's alpha is
// the distance over 90 with a cap per side: rightward 76.5 / 90 reaches the cap of 0.85, leftward
// 67.5 / 90 reaches 0.75, and 200 goes no higher. Being cleared changes the leftward hint alone,
// from CLEAR to REMOVE.
TEST(ItemBentoSwipe, HintTable) {
    const ViewStyle& style = ViewStyle::shared();
    struct Case {
        double x;
        bool cleared;
        bool shown;
        const char* label;
        const char* symbol;
        QColor fill;
    } cases[] = {
        {6, false, false, "PRIO", "bolt.fill", alpha(style.orange(), 6.0 / 90)},
        {6.5, false, true, "PRIO", "bolt.fill", alpha(style.orange(), 6.5 / 90)},
        {45, false, true, "PRIO", "bolt.fill", alpha(style.orange(), 0.5)},
        {76.5, true, true, "PRIO", "bolt.fill", alpha(style.orange(), 0.85)},
        {200, false, true, "PRIO", "bolt.fill", alpha(style.orange(), 0.85)},
        {-6, false, false, "CLEAR", "checkmark", alpha(style.green(), 6.0 / 90)},
        {-45, false, true, "CLEAR", "checkmark", alpha(style.green(), 0.5)},
        {-67.5, false, true, "CLEAR", "checkmark", alpha(style.green(), 0.75)},
        {-200, false, true, "CLEAR", "checkmark", alpha(style.green(), 0.75)},
        {-45, true, true, "REMOVE", "trash.fill", alpha(style.red(), 0.5)},
        {0, false, false, "CLEAR", "checkmark", alpha(style.green(), 0)},
    };
    for (const Case& c : cases) {
        const ItemBento::SwipeHint h = ItemBento::swipeHint(c.x, c.cleared);
        EXPECT_EQ(h.shown, c.shown) << c.x;
        EXPECT_EQ(h.label, QString::fromLatin1(c.label)) << c.x;
        EXPECT_EQ(h.symbol, QString::fromLatin1(c.symbol)) << c.x;
        // A distance of exactly 0 counts as the leftward side, with the white label.
        EXPECT_EQ(h.leading, c.x > 0) << c.x;
        EXPECT_EQ(h.fill, c.fill) << c.x;
        EXPECT_EQ(h.labelColor, c.x > 0 ? alpha(Qt::black, 0.8) : QColor(Qt::white)) << c.x;
        // Symbols are plain strings, so a misspelt name would show up here as one that ViewStyle
        // has no codepoint for.
        EXPECT_EQ(ViewStyle::codepoint(h.symbol).has_value(), true) << c.symbol;
    }
}

// The numbers passed in are progress values from 0 to 1, so the ends checked here are the resting
// and the finished look. For fill() the first is PRIO and the second hover; at full PRIO the
// colour is orange instead of a brighter white.
TEST(ItemBentoLook, PrioClearedAndHover) {
    const QColor orange = ViewStyle::shared().orange();
    EXPECT_EQ(ItemBento::fill(0, 0), alpha(Qt::white, 0.05));
    EXPECT_EQ(ItemBento::fill(0, 1), alpha(Qt::white, 0.1));
    EXPECT_EQ(ItemBento::fill(1, 1), alpha(orange, 0.16));
    EXPECT_EQ(ItemBento::stroke(1), alpha(orange, 0.45));
    // At no PRIO the stroke is invisible, so the alpha alone is checked and its hue is left open.
    EXPECT_EQ(ItemBento::stroke(0).alpha(), 0);
    EXPECT_DOUBLE_EQ(ItemBento::textOpacity(0), 0.92);
    EXPECT_DOUBLE_EQ(ItemBento::textOpacity(1), 0.35);
    EXPECT_DOUBLE_EQ(ItemBento::scale(1), 1.015);
    EXPECT_DOUBLE_EQ(ItemBento::scale(0), 1.0);
    // Section cards: the closed card brightens under the pointer, the open one does not.
    EXPECT_EQ(BriefLook::sectionFill(false, 1), alpha(Qt::white, 0.12));
    EXPECT_EQ(BriefLook::sectionFill(true, 1), alpha(Qt::white, 0.08));
    EXPECT_DOUBLE_EQ(BriefLook::sectionTitleOpacity(0), 0.65);
    EXPECT_DOUBLE_EQ(BriefLook::sectionTitleOpacity(1), 0.85);
    EXPECT_DOUBLE_EQ(BriefLook::chevronRotation(0), -90);
    EXPECT_DOUBLE_EQ(BriefLook::chevronRotation(1), 0);
    // A count of 0 hides the badge, and so does an open section, even with 3 to show.
    EXPECT_FALSE(BriefLook::badgeShown(false, 0));
    EXPECT_TRUE(BriefLook::badgeShown(false, 3));
    EXPECT_FALSE(BriefLook::badgeShown(true, 3));
}

// Bold and code marks are dropped and the outer whitespace is trimmed, but links keep their
// markdown. The Join link stays too, unlike in displayMarkdown, so a pasted bullet still leads to
// the meeting.
TEST(ItemBentoCopy, MarksGoLinksStay) {
    EXPECT_EQ(ItemBento::copiedText(BriefingItem(QStringLiteral("**Ship** the `build`"))),
              QStringLiteral("Ship the build"));
    EXPECT_EQ(ItemBento::copiedText(BriefingItem(QStringLiteral(" See [notes](https://x.org) \u00B7 [Join](") + kZoom +
                                                 QStringLiteral(")\n"))),
              QStringLiteral("See [notes](https://x.org) \u00B7 [Join](") + kZoom + u')');
}

TEST(ItemBentoDrag, ACompactPayloadWithTheMarkerKeyTextAndPrio) {
    const BriefingItem item(QStringLiteral("**Finish the quarterly budget** \u2014 by noon \"today\""));
    const QString payload = ItemBento::dragPayload(item, true);
    // Compact JSON has no line breaks and no space after a colon. The bullet's text holds no ": "
    // of its own that could trip the second check.
    EXPECT_FALSE(payload.contains(u'\n'));
    EXPECT_FALSE(payload.contains(QStringLiteral(": ")));
    const QJsonObject o = QJsonDocument::fromJson(payload.toUtf8()).object();
    // Exactly four members: a field added to the payload has to be added here too.
    EXPECT_EQ(o.size(), 4);
    EXPECT_EQ(o.value(QStringLiteral("morvelle")).toBool(), true);
    EXPECT_EQ(o.value(QStringLiteral("key")).toString(), item.id);
    // The text ends before the dash and loses its bold marks; "by noon" and the quoted word do not
    // travel with the drag.
    EXPECT_EQ(o.value(QStringLiteral("text")).toString(), QStringLiteral("Finish the quarterly budget"));
    EXPECT_EQ(o.value(QStringLiteral("prio")).toBool(), true);
    EXPECT_FALSE(QJsonDocument::fromJson(ItemBento::dragPayload(item, false).toUtf8())
                     .object()
                     .value(QStringLiteral("prio"))
                     .toBool());
    // The key is the bullet's own, also where it is not the markdown's (a missed priority).
    EXPECT_EQ(QJsonDocument::fromJson(
                  ItemBento::dragPayload(test::bullet(QStringLiteral("k-1"), QStringLiteral("x")), false).toUtf8())
                  .object()
                  .value(QStringLiteral("key"))
                  .toString(),
              QStringLiteral("k-1"));
}
