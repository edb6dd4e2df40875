/*
 * Checks the app's decisions that depend only on their arguments: whether a key means undo,
 * whether a path calls for a move offer, and what a tapped notification does. Most cases are
 * tables of inputs and expected results. The link check is passed in as a function, so the tap
 * rules are tested with a simple one.
 */
#include "Solvane/App/AppDecisions.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle::app;

TEST(AppDecisions, UndoKey) {
    struct Case {
        const char* chars;
        unsigned mods;
        bool textFocused, undo;
    };
    // Undo needs exactly one "z", in either case, with Command or Control, without Shift and with
    // no text field focused.
    const std::array cases{
        Case{"z", Command, false, true},          Case{"z", Control, false, true}, Case{"Z", Command, false, true},
        Case{"z", Command | Shift, false, false}, Case{"z", 0, false, false},      Case{"z", Command, true, false},
        Case{"x", Command, false, false},         Case{"", Command, false, false}, Case{"zz", Command, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUndoKey(QString::fromUtf8(c.chars), c.mods, c.textFocused), c.undo) << c.chars;
}

TEST(AppDecisions, MoveOfferByPath) {
    // This path is also under /Applications, so the translocation check has to win over the folder
    // check.
    EXPECT_EQ(moveOfferFor("/Applications/AppTranslocation/X/Morvelle.app"), MoveOffer::Translocated);
    EXPECT_EQ(moveOfferFor("/private/var/folders/AppTranslocation/ABC/d/Morvelle.app"), MoveOffer::Translocated);
    EXPECT_EQ(moveOfferFor("/Applications/Tools/Morvelle.app"), MoveOffer::None);
    EXPECT_EQ(moveOfferFor("/Users/me/Downloads/Morvelle.app"), MoveOffer::Outside);
    EXPECT_TRUE(moveOfferText(MoveOffer::Outside).startsWith("Morvelle runs outside"));
    EXPECT_TRUE(moveOfferText(MoveOffer::None).isEmpty());
}

namespace {
// Accepts by prefix and returns the whole url, not just its host; nullopt means refused.
std::optional<QString> httpsMeetingHost(const QString& url) {
    if (!url.startsWith("https://meet.example.com/")) return std::nullopt;
    return url;
}
}  // namespace

TEST(AppDecisions, NotificationTaps) {
    struct Case {
        const char* id;
        QVariantMap info;
        TapAction::Kind kind;
        std::optional<QString> todo;
    };
    const std::array cases{
        Case{"meeting-abc", {{"joinURL", "https://meet.example.com/x"}}, TapAction::OpenURL, std::nullopt},
        Case{"meeting-abc", {{"joinURL", "javascript:alert(1)"}}, TapAction::RevealNotch, std::nullopt},
        Case{"meeting-abc", {{"joinURL", 42}}, TapAction::RevealNotch, std::nullopt},
        Case{"meeting-abc", {}, TapAction::RevealNotch, std::nullopt},
        Case{"todo-1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
             {},
             TapAction::RevealNotch,
             QString("1B4E28BA-2FA1-11D2-883F-0016D3CCA427")},
        Case{"todo-", {}, TapAction::RevealNotch, QString("")},
        Case{"other", {}, TapAction::Nothing, std::nullopt},
    };
    for (const Case& c : cases) {
        const TapAction a = tapActionFor(c.id, c.info, httpsMeetingHost);
        EXPECT_EQ(a.kind, c.kind) << c.id;
        EXPECT_EQ(a.todoID, c.todo) << c.id;
    }
}
