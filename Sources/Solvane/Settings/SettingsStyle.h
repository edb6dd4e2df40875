#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

class QQmlEngine;
class QJSEngine;

namespace morvelle {

// The settings window's look beside ViewStyle's named colours: the dark appearance the notch
// also uses, and the text sizes of the system's body and caption fonts.
class SettingsStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
    Q_PROPERTY(QColor sidebarBackground READ sidebarBackground CONSTANT)
    Q_PROPERTY(QColor groupBackground READ groupBackground CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor controlBackground READ controlBackground CONSTANT)
    Q_PROPERTY(double bodySize READ bodySize CONSTANT)
    Q_PROPERTY(double captionSize READ captionSize CONSTANT)
    Q_PROPERTY(double selectionOpacity READ selectionOpacity CONSTANT)

public:
    static SettingsStyle* create(QQmlEngine* engine, QJSEngine* js);

    QColor windowBackground() const { return QColor(0x1E, 0x1E, 0x1E); }
    QColor sidebarBackground() const { return QColor(0x26, 0x26, 0x28); }
    QColor groupBackground() const { return QColor(0x2A, 0x2A, 0x2C); }
    QColor separator() const { return QColor::fromRgbF(1, 1, 1, 0.1f); }
    QColor primaryText() const { return QColor::fromRgbF(1, 1, 1, 0.88f); }
    QColor secondaryText() const { return QColor::fromRgbF(0.92f, 0.92f, 0.96f, 0.55f); }
    QColor controlBackground() const { return QColor(0x3A, 0x3A, 0x3C); }
    double bodySize() const { return 13; }
    // The caption font of the captions under the settings.
    double captionSize() const { return 10; }
    // The accent's opacity behind the selected sidebar row.
    double selectionOpacity() const { return 0.18; }

private:
    SettingsStyle() = default;
};

}  // namespace morvelle
