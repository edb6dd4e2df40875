/*
 * Decides what a key press, the bundle's location or a notification tap calls for, without
 * carrying anything out. The caller passes in the state needed and acts on the result.
 */
#include "Solvane/App/AppDecisions.h"

#include "Foundation/Text.h"

namespace morvelle::app {

bool isUndoKey(const QString& characters, unsigned modifiers, bool textFieldFocused) {
    if (characters.isEmpty()) return false;
    if (text::lowercased(characters) != QLatin1String("z")) return false;
    if (!(modifiers & (Command | Control))) return false;
    if (modifiers & Shift) return false;
    return !textFieldFocused;
}

MoveOffer moveOfferFor(const QString& bundlePath) {
    // Tested first, so a translocated path is recognised wherever it starts.
    if (bundlePath.contains(QLatin1String("/AppTranslocation/"))) return MoveOffer::Translocated;
    // Just the top-level folder counts: /Users/x/Applications/A.app is Outside, and the closing
    // slash keeps /ApplicationsOld/ from matching.
    if (bundlePath.startsWith(QLatin1String("/Applications/"))) return MoveOffer::None;
    return MoveOffer::Outside;
}

QString moveOfferText(MoveOffer offer) {
    switch (offer) {
        case MoveOffer::Translocated:
            return QStringLiteral(
                "Morvelle is running straight from the downloaded disk image. macOS blocks permission prompts (like "
                "Calendar access) for apps run this way.");
        case MoveOffer::Outside:
            return QStringLiteral(
                "Morvelle runs outside the Applications folder. Permissions like Calendar access only stick when it "
                "lives in "
                "Applications.");
        case MoveOffer::None:
            break;
    }
    return {};
}

TapAction tapActionFor(const QString& identifier, const QVariantMap& userInfo,
                       std::optional<QString> (*joinLink)(const QString&)) {
    TapAction action;
    if (identifier.startsWith(QLatin1String("meeting-"))) {
        const QVariant stored = userInfo.value(QStringLiteral("joinURL"));
        const std::optional<QString> link =
            stored.typeId() == QMetaType::QString && joinLink ? joinLink(stored.toString()) : std::nullopt;
        if (link) {
            action.kind = TapAction::OpenURL;
            action.url = *link;
        } else {
            action.kind = TapAction::RevealNotch;
        }
    } else if (identifier.startsWith(QLatin1String("todo-"))) {
        action.kind = TapAction::RevealNotch;
        action.todoID = identifier.mid(5);
    }
    return action;
}

}  // namespace morvelle::app
