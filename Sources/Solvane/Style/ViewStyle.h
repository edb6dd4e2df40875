#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>
#include <span>

class QQmlEngine;
class QJSEngine;

namespace morvelle {

// One symbol name the views use, and the glyph of the symbol font that stands in for it.
struct SymbolGlyph {
    const char* name;
    char32_t codepoint;
};

// The views' common look: the system font (Inter), emoji (Noto Color Emoji) and symbols (the
// Material icon font), all from the desktop's own font packages, and the system's named colours
// in their dark appearance.
class ViewStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)
    Q_PROPERTY(QString symbolFamily READ symbolFamily CONSTANT)
    Q_PROPERTY(QString monospaceFamily READ monospaceFamily CONSTANT)
    // A symbol set at a text size is drawn this much larger, so it matches the text beside it.
    Q_PROPERTY(double symbolScale READ symbolScale CONSTANT)
    // Emoji set alone at a text size are drawn this much larger: the emoji font's pictures are
    // smaller than the letters of the same size.
    Q_PROPERTY(double emojiScale READ emojiScale CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    // The lavender of reminder bells, hold rings, the calendar marks and the recap symbol.
    Q_PROPERTY(QColor bellTint READ bellTint CONSTANT)

public:
    static inline const QString textFamily = QStringLiteral("Inter");
    static inline const QString emojiFontFamily = QStringLiteral("Noto Color Emoji");
    static inline const QString symbolFontFamily = QStringLiteral("Material Icons");
    // The system font's monospaced design.
    static inline const QString monospaceFontFamily = QStringLiteral("DejaVu Sans Mono");
    static constexpr double defaultTextSize = 13;

    static ViewStyle& shared();
    static ViewStyle* create(QQmlEngine* engine, QJSEngine* js);

    // Once per engine, before loading a view: the module's import path and the application's
    // default font (the system font at 13 with emoji after it, when the fonts are installed).
    static void prepare(QQmlEngine& engine);

    // Every symbol name the views use, with its glyph.
    static std::span<const SymbolGlyph> symbols();
    static std::optional<char32_t> codepoint(const QString& name);
    // The glyph as text for the symbol font; empty for a name not in the table.
    Q_INVOKABLE static QString symbol(const QString& name);

    // A text cut for drawing its digits in equal cells: each decimal digit alone, the runs
    // between them whole, in order; each piece a map of "text" and "digit" (Bool).
    Q_INVOKABLE static QVariantList digitCells(const QString& text);
    // The width of one such cell in the font: its widest decimal digit.
    Q_INVOKABLE static double digitCellWidth(const QFont& font);

    QString fontFamily() const { return textFamily; }
    QString emojiFamily() const { return emojiFontFamily; }
    QString symbolFamily() const { return symbolFontFamily; }
    QString monospaceFamily() const { return monospaceFontFamily; }
    double symbolScale() const { return 1.2; }
    double emojiScale() const { return 1.25; }
    QColor orange() const { return QColor(0xFF, 0x9F, 0x0A); }
    QColor green() const { return QColor(0x30, 0xD1, 0x58); }
    QColor red() const { return QColor(0xFF, 0x45, 0x3A); }
    QColor blue() const { return QColor(0x0A, 0x84, 0xFF); }
    static QColor bellTint() { return QColor::fromRgbF(0.65f, 0.64f, 0.78f); }

private:
    ViewStyle() = default;
};

}  // namespace morvelle
