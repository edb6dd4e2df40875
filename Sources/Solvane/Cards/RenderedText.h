#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

namespace morvelle {

// The inline markdown of a bullet or an intro as rich text for a QML Text with
// `textFormat: Text.RichText`: bold, italic, code in the monospaced face, strikethrough, and
// http/https/mailto links without underline in `linkColor` (alpha included; the palette's link
// colour when it is invalid), every space and line break as written. Everything else, HTML and
// entities included, is escaped and shows as text, so nothing is ever loaded. The plain text
// when the markdown cannot be parsed. `struckThrough`: the Text strikes all of it through
// (font.strikeout), links included.
QString rendered(const QString& markdown, const QColor& linkColor = QColor(), bool struckThrough = false);

// The text exactly as written, as rich text of the same kind (what rendered() falls back to).
QString renderedPlain(const QString& text);

// What the views call: rendered(), its shown text, and the opening of a link of rendered text.
class RenderedText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString rendered(const QString& markdown, const QColor& linkColor = QColor(),
                                 bool struckThrough = false) const;
    // The characters the rendered markdown shows, without its marks (an accessible name).
    Q_INVOKABLE QString plainText(const QString& markdown) const;
    // Hands an http, https or mailto link to the desktop; any other does nothing. True when a
    // handler took it.
    Q_INVOKABLE bool openLink(const QString& link) const;
};

}  // namespace morvelle
