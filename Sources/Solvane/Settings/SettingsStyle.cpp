/*
 * Hands the QML engine one static object, marked as C++-owned so the engine does not delete it.
 */
#include "Solvane/Settings/SettingsStyle.h"

#include <QJSEngine>

namespace morvelle {

SettingsStyle* SettingsStyle::create(QQmlEngine*, QJSEngine*) {
    static SettingsStyle style;
    QJSEngine::setObjectOwnership(&style, QJSEngine::CppOwnership);
    return &style;
}

}  // namespace morvelle
