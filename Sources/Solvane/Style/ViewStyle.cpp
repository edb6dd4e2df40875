/*
 * Supplies the QML views with fonts, symbol glyphs and text cut up for evenly spaced digits. One
 * static object serves C++ and QML alike, and the lookups keep no state of their own. prepare sets
 * up the engine and the application font before a view loads. For a row of digits, digitCells
 * gives the pieces and digitCellWidth the width to lay out each digit piece with.
 */
#include "Solvane/Style/ViewStyle.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>
#include <array>

namespace morvelle {

namespace {

// The array size must follow the number of rows: a missing row would leave an entry with a null
// name, and one too many does not compile.
constexpr std::array<SymbolGlyph, 32> kSymbols{{
    {"moon.stars.fill", 0xEA46},           // nights_stay
    {"sun.max.fill", 0xE430},              // wb_sunny
    {"chevron.left", 0xE5CB},              // chevron_left
    {"chevron.right", 0xE5CC},             // chevron_right
    {"chevron.down", 0xE5CF},              // expand_more
    {"gearshape", 0xE8B8},                 // settings
    {"bolt.fill", 0xEA0B},                 // bolt
    {"video.fill", 0xE04B},                // videocam
    {"checkmark.circle.fill", 0xE86C},     // check_circle
    {"circle", 0xE836},                    // radio_button_unchecked
    {"checkmark", 0xE5CA},                 // check
    {"xmark", 0xE5CD},                     // close
    {"bell.fill", 0xE7F4},                 // notifications
    {"bell.badge.fill", 0xE7F7},           // notifications_active
    {"calendar", 0xE935},                  // calendar_today
    {"calendar.badge.plus", 0xE742},       // edit_calendar
    {"calendar.badge.checkmark", 0xE614},  // event_available
    {"music.note", 0xE405},                // music_note
    {"play.rectangle.fill", 0xF06A},       // smart_display
    {"play.fill", 0xE037},                 // play_arrow
    {"pause.fill", 0xE034},                // pause
    {"backward.fill", 0xE020},             // fast_rewind
    {"forward.fill", 0xE01F},              // fast_forward
    {"speaker.wave.2.fill", 0xE050},       // volume_up
    {"speaker.slash.fill", 0xE04F},        // volume_off
    {"trash.fill", 0xE872},                // delete
    {"doc.on.doc", 0xE14D},                // content_copy
    {"hand.wave", 0xE766},                 // waving_hand
    {"power", 0xE8AC},                     // power_settings_new
    {"paintpalette", 0xE40A},              // palette
    {"folder", 0xE2C7},                    // folder
    {"sparkles", 0xE65F},                  // auto_awesome
}};

}  // namespace

ViewStyle& ViewStyle::shared() {
    static ViewStyle style;
    return style;
}

ViewStyle* ViewStyle::create(QQmlEngine*, QJSEngine*) {
    ViewStyle* style = &shared();
    // The object is a function-local static, so the engine must not take ownership and delete it.
    QJSEngine::setObjectOwnership(style, QJSEngine::CppOwnership);
    return style;
}

void ViewStyle::prepare(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral(":/"));
    // Fonts need a GUI application. Under a plain QCoreApplication the import path is still added
    // and the rest is skipped.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QStringList installed = QFontDatabase::families();
    // Without the text font the application's default font stays as it was.
    if (!installed.contains(textFamily)) return;
    QFont font(textFamily);
    QStringList families{textFamily};
    // The order matters: the emoji family comes second, so it serves characters the text font
    // lacks.
    if (installed.contains(emojiFontFamily)) families.append(emojiFontFamily);
    font.setFamilies(families);
    font.setPixelSize(static_cast<int>(defaultTextSize));
    QGuiApplication::setFont(font);
}

std::span<const SymbolGlyph> ViewStyle::symbols() {
    return kSymbols;
}

// A linear search for an exact, case-sensitive match.
std::optional<char32_t> ViewStyle::codepoint(const QString& name) {
    for (const SymbolGlyph& s : kSymbols)
        if (name == QLatin1String(s.name)) return s.codepoint;
    return std::nullopt;
}

QString ViewStyle::symbol(const QString& name) {
    const std::optional<char32_t> c = codepoint(name);
    if (!c) return {};
    // The length of 1 is required, as the single code point has no terminator after it. A code
    // point above 0xFFFF would become a surrogate pair.
    return QString::fromUcs4(&*c, 1);
}

// "12:30 PM" becomes "1", "2", ":", "3", "0", " PM", with digit true for the four single digits.
// An empty text gives an empty list.
QVariantList ViewStyle::digitCells(const QString& text) {
    QVariantList cells;
    QString run;
    auto flush = [&] {
        // Neighbouring digits have nothing between them, so no blank piece is added.
        if (run.isEmpty()) return;
        cells.append(QVariantMap{{QStringLiteral("text"), run}, {QStringLiteral("digit"), false}});
        run.clear();
    };
    for (QChar c : text) {
        // ASCII digits only: other scripts' digits keep the font's own spacing.
        if (c >= u'0' && c <= u'9') {
            // The pending run goes out before the digit, which keeps the pieces in text order.
            flush();
            cells.append(QVariantMap{{QStringLiteral("text"), QString(c)}, {QStringLiteral("digit"), true}});
        } else {
            run += c;
        }
    }
    // Text after the last digit, such as " PM", is still waiting in run here.
    flush();
    return cells;
}

// Digits differ in width in proportional fonts; taking the widest lets each one fit its cell.
double ViewStyle::digitCellWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

}  // namespace morvelle
