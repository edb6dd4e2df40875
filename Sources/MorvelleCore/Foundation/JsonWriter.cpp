/*
 * Builds JSON text as UTF-8 bytes in one growing buffer, with no document tree. Values, keys and
 * opening brackets first pass through a shared separator step, which uses the stack of open levels
 * and an after-key flag to place commas and line breaks. Callers pair each begin with its matching
 * end and each object key with one value. Taking the result resets the writer for another
 * document.
 */
#include "Foundation/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace morvelle::json {

Writer::Writer(Style style) : m_style(style) {}

void Writer::newline() {
    if (m_style != Style::Pretty) return;
    m_out.append('\n');
    // Two spaces per open level, so with two levels open the next token is indented by four.
    m_out.append(QByteArray(static_cast<qsizetype>(m_levels.size()) * 2, ' '));
}

void Writer::beforeValue() {
    // The key has already placed the comma and counted the member, so its value adds neither and
    // only clears the flag.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) return;
    Level& level = m_levels.back();
    // Tests the count before raising it: the first item sees 0 and gets no comma, the second sees
    // 1 and gets one.
    if (level.count++ > 0) m_out.append(',');
    newline();
}

Writer& Writer::beginObject() {
    beforeValue();
    m_out.append('{');
    m_levels.push_back({true, 0});
    return *this;
}

Writer& Writer::endObject() {
    const bool hadMembers = !m_levels.empty() && m_levels.back().count > 0;
    // Popped before the line break, so the closing brace lines up with the line that opened the
    // object. The count is read earlier because an empty object closes as {} on one line.
    if (!m_levels.empty()) m_levels.pop_back();
    if (hadMembers) newline();
    m_out.append('}');
    return *this;
}

Writer& Writer::beginArray() {
    beforeValue();
    m_out.append('[');
    m_levels.push_back({false, 0});
    return *this;
}

Writer& Writer::endArray() {
    const bool hadMembers = !m_levels.empty() && m_levels.back().count > 0;
    if (!m_levels.empty()) m_levels.pop_back();
    if (hadMembers) newline();
    m_out.append(']');
    return *this;
}

Writer& Writer::key(QStringView key) {
    beforeValue();
    appendString(key);
    m_out.append(m_style == Style::Pretty ? ": " : ":");
    m_afterKey = true;
    return *this;
}

Writer& Writer::string(QStringView value) {
    beforeValue();
    appendString(value);
    return *this;
}

Writer& Writer::number(double value) {
    beforeValue();
    // JSON cannot spell NaN or infinity; null keeps the document parseable.
    if (!std::isfinite(value)) {
        m_out.append("null");
        return *this;
    }
    char buffer[32];
    // Gives the shortest text that reads back as the same double, whatever the locale. The longest
    // takes 24 characters, so the buffer suffices; no terminator is written, hence the explicit
    // length.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, static_cast<qsizetype>(result.ptr - buffer));
    return *this;
}

Writer& Writer::boolean(bool value) {
    beforeValue();
    m_out.append(value ? "true" : "false");
    return *this;
}

Writer& Writer::null() {
    beforeValue();
    m_out.append("null");
    return *this;
}

QByteArray Writer::take() {
    QByteArray out = std::move(m_out);
    m_out.clear();
    m_levels.clear();
    m_afterKey = false;
    return out;
}

void Writer::appendString(QStringView s) {
    static constexpr char hex[] = "0123456789abcdef";
    auto escapeUnit = [this](char16_t u) {
        m_out.append("\\u");
        for (int shift = 12; shift >= 0; shift -= 4) m_out.append(hex[(u >> shift) & 0xF]);
    };
    m_out.append('"');
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case u'"': m_out.append("\\\""); break;
            case u'\\': m_out.append("\\\\"); break;
            case u'\b': m_out.append("\\b"); break;
            case u'\f': m_out.append("\\f"); break;
            case u'\n': m_out.append("\\n"); break;
            case u'\r': m_out.append("\\r"); break;
            case u'\t': m_out.append("\\t"); break;
            default:
                if (u < 0x20) escapeUnit(u);
                else m_out.append(static_cast<char>(u));
            }
            continue;
        }
        char32_t c = u;
        // A valid pair becomes one code point: D83D DE00 gives 1F600, written below as F0 9F 98
        // 80.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, s[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            escapeUnit(u);
            continue;
        }
        if (c < 0x800) {
            m_out.append(static_cast<char>(0xC0 | (c >> 6)));
            m_out.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            m_out.append(static_cast<char>(0xE0 | (c >> 12)));
            m_out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            m_out.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            m_out.append(static_cast<char>(0xF0 | (c >> 18)));
            m_out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            m_out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            m_out.append(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    m_out.append('"');
}

}  // namespace morvelle::json
