/*
 * Gives a first-run tour its wording as ready-made strings, from page titles and button labels to
 * the window's own title. Each one is an `inline const` QString, so the source files that include
 * this header share a single object and need no separate definition. QStringLiteral lays the
 * characters out as UTF-16 at compile time, so no conversion runs when a string is used. The two
 * URLs at the end are addresses for the system to open, not text to show.
 */
#pragma once

#include <QString>

// The welcome tour's fixed texts, byte for byte.
namespace morvelle::onboardingtexts {

// The line feed is part of the text and forces the title onto a second line at this point.
inline const QString introTitle = QStringLiteral("Your AI's briefs\nlive in the notch now.");
inline const QString introText =
    QStringLiteral("A welcome brief is already waiting. Hover the notch at the top of your screen and it folds open.");
inline const QString connectTitle = QStringLiteral("Connect your AI.");
inline const QString connectText =
    QStringLiteral("Morvelle renders whatever your AI writes into its folder. One copy-paste and you are done.");
inline const QString haveBriefTitle = QStringLiteral("I already have a brief");
inline const QString needBriefTitle = QStringLiteral("Set one up for me");
inline const QString morningTabTitle = QStringLiteral("Morning brief");
inline const QString eveningTabTitle = QStringLiteral("Evening recap");
// The compiler joins the two pieces into one literal, so the space that ends the first piece is
// the only thing between "to" and "drop".
inline const QString haveBriefExplanation = QStringLiteral(
    "Paste this delivery block at the end of your existing scheduled task. It teaches your AI where and how to "
    "drop the brief.");
inline const QString needBriefExplanation = QStringLiteral(
    "Two ready-made tasks: the morning brief (start here) and an optional evening recap. Paste each into its own "
    "scheduled AI task.");
inline const QString copyDeliveryTitle = QStringLiteral("Copy Delivery Block");
inline const QString copyMorningTitle = QStringLiteral("Copy Morning Task");
inline const QString copyEveningTitle = QStringLiteral("Copy Evening Task");
inline const QString connectAITitle = QStringLiteral("Connect your AI");
inline const QString skipAITitle = QStringLiteral("Set up later in Settings");
inline const QString footerNextTitle = QStringLiteral("Almost done");
inline const QString backTitle = QStringLiteral("Back");
inline const QString finishTitle = QStringLiteral("Start using Morvelle");
inline const QString skippedDoneTitle = QStringLiteral("Ready to go.\nNo AI required.");
inline const QString connectedDoneTitle = QStringLiteral("That's it.\nTomorrow starts in the notch.");
// This character lies outside the 16-bit range, so the string holds a surrogate pair: its size()
// is 2, and cutting it after one unit leaves half a character.
inline const QString calendarEmoji = QStringLiteral("\U0001F4C5");
inline const QString calendarConnectedTitle = QStringLiteral("Calendar connected");
inline const QString calendarOfferTitle = QStringLiteral("Show your meetings in the notch");
inline const QString calendarConnectedText =
    QStringLiteral("Your next meeting and its Join button are live \u2014 no AI needed.");
inline const QString calendarDeniedText =
    QStringLiteral("Access was declined. Enable it in System Settings \u2192 Privacy \u2192 Calendars.");
inline const QString calendarUndecidedText =
    QStringLiteral("Meetings, a Join button, todos and music all work without the AI part.");
inline const QString openSettingsTitle = QStringLiteral("Open Settings");
inline const QString connectCalendarTitle = QStringLiteral("Connect");
inline const QString calendarHint =
    QStringLiteral("Google Calendar? Add the Google account to Apple's Calendar and it shows up here automatically.");
inline const QString addAccountTitle = QStringLiteral("Add account\u2026");
inline const QString windowTitle = QStringLiteral("Welcome Tour");
inline const QString closeTitle = QStringLiteral("Close");
// The two system-settings panes the calendar card points to.
inline const QString calendarPrivacyPane =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars");
// The scheme is the one macOS uses for its settings application; the part after the colon selects
// the pane.
inline const QString internetAccountsPane =
    QStringLiteral("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension");

}  // namespace morvelle::onboardingtexts
