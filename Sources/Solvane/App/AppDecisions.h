#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The application delegate's decisions, apart from the windows and services they drive.
namespace morvelle::app {

// Modifier flags of a key event, in the classic bit values.
enum Modifier : unsigned { Shift = 0x20000, Control = 0x40000, Command = 0x100000 };

// Whether a key-down of this application is the undo key: "z" with Command or Control, without
// Shift, and not while a text field is being edited (text keeps its own undo).
bool isUndoKey(const QString& charactersIgnoringModifiers, unsigned modifiers, bool textFieldFocused);

// The offer to move the program where its permissions stick.
enum class MoveOffer { None, Translocated, Outside };
MoveOffer moveOfferFor(const QString& bundlePath);
QString moveOfferText(MoveOffer offer);

// A tap on a delivered notification.
struct TapAction {
    enum Kind { Nothing, OpenURL, RevealNotch } kind = Nothing;
    QString url;                    // OpenURL
    std::optional<QString> todoID;  // RevealNotch: the todo to highlight, none for a plain reveal
};
// joinLink finds the link that may be opened in a meeting's stored link (https on a meeting
// host), or none.
TapAction tapActionFor(const QString& identifier, const QVariantMap& userInfo,
                       std::optional<QString> (*joinLink)(const QString& text));

}  // namespace morvelle::app
