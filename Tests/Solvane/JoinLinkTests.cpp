/*
 * Checks how a meeting link is picked out of free text and out of a calendar event. A table of
 * texts runs as one parameterised test, each row giving the link expected or null for none. The
 * event test then fills the fields one by one to show which of them wins. In both, a link that is
 * not a meeting link is passed over and the search goes on.
 */
#include "Solvane/Integrations/MeetingWatcher.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;

namespace {

struct TextCase {
    const char* name;
    const char* text;
    const char* expected;  // null: no join link
};

// A host matches when it is listed or ends in a dot and a listed name: us02web.zoom.us passes,
// notzoom.us does not. The array size must equal the number of rows, since missing ones would be
// filled with null pointers and the name generator below reads name unchecked.
const std::array<TextCase, 22> kTextCases{{
    {"meeting link after an unrelated link", "Agenda https://docs.example.com/a then https://zoom.us/j/123",
     "https://zoom.us/j/123"},
    {"subdomain", "https://us02web.zoom.us/j/42?pwd=x", "https://us02web.zoom.us/j/42?pwd=x"},
    {"suffix without a dot", "https://notzoom.us/j/1", nullptr},
    {"listed host inside another", "https://meet.google.com.evil.com/x", nullptr},
    {"upper-case scheme", "HTTPS://zoom.us/j/1", nullptr},
    {"plain web scheme", "http://zoom.us/j/1", nullptr},
    {"closing parenthesis ends it", "(https://meet.google.com/abc-defg-hij)", "https://meet.google.com/abc-defg-hij"},
    {"markdown link", "[Join](https://meet.jit.si/Standup)", "https://meet.jit.si/Standup"},
    {"full stop stays", "Call: https://zoom.us/j/1.", "https://zoom.us/j/1."},
    {"angle brackets", "<https://whereby.com/room>", "https://whereby.com/room"},
    {"quotes", "href='https://webex.com/meet/ann' \"x\"", "https://webex.com/meet/ann"},
    {"square bracket", "[https://teams.live.com/meet/9]", "https://teams.live.com/meet/9"},
    {"user info is not the host", "https://zoom.us@evil.com/", nullptr},
    {"user info before a listed host", "https://ann:pw@teams.microsoft.com/l/meetup-join/x",
     "https://ann:pw@teams.microsoft.com/l/meetup-join/x"},
    {"host in the query", "https://evil.com/?u=zoom.us", nullptr},
    {"port", "https://zoom.us:8443/j/1", "https://zoom.us:8443/j/1"},
    {"host compared as written", "https://Zoom.us/j/1", nullptr},
    {"bad port does not parse", "https://zoom.us:abc/j/1 https://whereby.com/b", "https://whereby.com/b"},
    // The link handed on names the host the rule accepted: the backslash stays in the user info.
    {"backslash in user info", "https://evil.com\\@zoom.us/", "https://evil.com%5C@zoom.us/"},
    {"whitespace ends it", "https://meet.google.com/abc\tdef", "https://meet.google.com/abc"},
    {"nothing after the scheme", "https:// zoom.us", nullptr},
    {"empty", "", nullptr},
}};

// GoogleTest finds this through the parameter's type, so it has to stay in the same namespace as
// TextCase. Failures then show the row's name.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class JoinLinkText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JoinLinkText, FindsTheFirstMeetingLink) {
    const TextCase& c = GetParam();
    const auto link = MeetingWatcher::joinURL(QString::fromUtf8(c.text));
    if (!c.expected) {
        // The message is evaluated only when the check fails, which means a link is there, so the
        // dereference is valid.
        EXPECT_FALSE(link.has_value()) << link->toString().toStdString();
        return;
    }
    ASSERT_TRUE(link.has_value());
    // Compared in fully encoded form, which is why the backslash row expects %5C.
    EXPECT_EQ(link->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, JoinLinkText, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "upper-case scheme" becomes upper_case_scheme. Two rows that differ
                             // only in punctuation would clash. The cast keeps isalnum away from
                             // negative values, for which it is undefined.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(JoinLinkEvent, LooksAtLinkLocationAndNotesInThatOrder) {
    platform::CalendarEvent event;
    EXPECT_FALSE(MeetingWatcher::joinURL(event).has_value());

    // Fields are filled from the least preferred to the most, so each new one has to overtake
    // those already set.
    event.notes = QStringLiteral("Dial in:\nhttps://meet.google.com/abc-defg-hij");
    EXPECT_EQ(MeetingWatcher::joinURL(event), QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")));

    event.location = QStringLiteral("https://zoom.us/j/2");
    EXPECT_EQ(MeetingWatcher::joinURL(event), QUrl(QStringLiteral("https://zoom.us/j/2")));

    event.url = QUrl(QStringLiteral("https://whereby.com/team"));
    EXPECT_EQ(MeetingWatcher::joinURL(event), QUrl(QStringLiteral("https://whereby.com/team")));

    // An unrelated link is passed over.
    event.url = QUrl(QStringLiteral("https://intranet.example.com/room"));
    EXPECT_EQ(MeetingWatcher::joinURL(event), QUrl(QStringLiteral("https://zoom.us/j/2")));

    // Parts are joined by single spaces, so a link never runs on into the next part.
    platform::CalendarEvent glued;
    glued.url = QUrl(QStringLiteral("https://zoom.us/j/3"));
    glued.location = QStringLiteral("Room");
    EXPECT_EQ(MeetingWatcher::joinURL(glued), QUrl(QStringLiteral("https://zoom.us/j/3")));
}

}  // namespace
