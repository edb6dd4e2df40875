#include "Foundation/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace morvelle::json {

Writer::Writer(Style style) : m_style(style), m_utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless) {}

char* Writer::grow(qsizetype n) {
    if (m_size + n > m_capacity) {
        const qsizetype capacity = std::max({m_capacity * 2, m_size + n, qsizetype(256)});
        char* bigger = static_cast<char*>(std::realloc(m_buffer.get(), static_cast<size_t>(capacity)));
        if (!bigger) throw std::bad_alloc();
        m_buffer.release();
        m_buffer.reset(bigger);
        m_capacity = capacity;
    }
    char* at = m_buffer.get() + m_size;
    m_size += n;
    return at;
}

void Writer::appendRaw(const char* text, qsizetype n) {
    std::memcpy(grow(n), text, static_cast<size_t>(n));
}

void Writer::newline() {
    if (m_style != Style::Pretty) return;
    const qsizetype indent = static_cast<qsizetype>(m_levels.size()) * 2;
    char* out = grow(1 + indent);
    *out = '\n';
    std::memset(out + 1, ' ', static_cast<size_t>(indent));
}

void Writer::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) return;
    Level& level = m_levels.back();
    if (level.count++ > 0) append(',');
    newline();
}

Writer& Writer::beginObject() {
    beforeValue();
    append('{');
    m_levels.push_back({true, 0});
    return *this;
}

Writer& Writer::endObject() {
    const bool hadMembers = !m_levels.empty() && m_levels.back().count > 0;
    if (!m_levels.empty()) m_levels.pop_back();
    if (hadMembers) newline();
    append('}');
    return *this;
}

Writer& Writer::beginArray() {
    beforeValue();
    append('[');
    m_levels.push_back({false, 0});
    return *this;
}

Writer& Writer::endArray() {
    const bool hadMembers = !m_levels.empty() && m_levels.back().count > 0;
    if (!m_levels.empty()) m_levels.pop_back();
    if (hadMembers) newline();
    append(']');
    return *this;
}

Writer& Writer::key(QStringView key) {
    beforeValue();
    appendString(key);
    if (m_style == Style::Pretty)
        appendRaw(": ", 2);
    else
        appendRaw(":", 1);
    m_afterKey = true;
    return *this;
}

Writer& Writer::key(QLatin1StringView key) {
    for (const char c : key)
        if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80) return this->key(QString(key));
    beforeValue();
    const qsizetype n = key.size();
    char* out = grow(n + 4);
    *out = '"';
    std::memcpy(out + 1, key.data(), static_cast<size_t>(n));
    out[n + 1] = '"';
    out[n + 2] = ':';
    if (m_style == Style::Pretty)
        out[n + 3] = ' ';
    else
        shrinkTo(out + n + 3);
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
    if (!std::isfinite(value)) {
        appendRaw("null", 4);
        return *this;
    }
    // Plain digits for ordinary magnitudes (instants read as 770508000.25, not 7.7050800025e+08),
    // still the shortest text that reads back to the same double.
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e16);
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    appendRaw(buffer, static_cast<qsizetype>(result.ptr - buffer));
    return *this;
}

Writer& Writer::boolean(bool value) {
    beforeValue();
    if (value)
        appendRaw("true", 4);
    else
        appendRaw("false", 5);
    return *this;
}

Writer& Writer::null() {
    beforeValue();
    appendRaw("null", 4);
    return *this;
}

QByteArray Writer::take() {
    QByteArray out(m_buffer.get(), m_size);
    m_size = 0;
    m_levels.clear();
    m_afterKey = false;
    return out;
}

namespace {

// Writes the escape of one unit that JSON (or a lone surrogate) needs escaped.
char* escaped(char* out, char16_t u) {
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (u) {
        case u'"':
            *out++ = '"';
            return out;
        case u'\\':
            *out++ = '\\';
            return out;
        case u'\b':
            *out++ = 'b';
            return out;
        case u'\f':
            *out++ = 'f';
            return out;
        case u'\n':
            *out++ = 'n';
            return out;
        case u'\r':
            *out++ = 'r';
            return out;
        case u'\t':
            *out++ = 't';
            return out;
        default:
            *out++ = 'u';
            for (int shift = 12; shift >= 0; shift -= 4) *out++ = hex[(u >> shift) & 0xF];
            return out;
    }
}

constexpr unsigned escapes = 1, surrogates = 2, wide = 4;

// What a text holds, in one pass without early exit or branches, so the loop becomes vector code:
// units JSON escapes (quote, backslash, control characters), surrogates, units that are not ASCII.
unsigned kindOf(const char16_t* units, qsizetype n) {
    // 16-bit flags, so the vectors hold eight units, not four.
    uint16_t escape = 0, surrogate = 0, notAscii = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t u = units[i];
        escape |= uint16_t(uint16_t(u < 0x20) | uint16_t(u == u'"') | uint16_t(u == u'\\'));
        surrogate |= uint16_t((u & 0xF800) == 0xD800);
        notAscii |= uint16_t(u >= 0x80);
    }
    return (escape ? escapes : 0u) | (surrogate ? surrogates : 0u) | (notAscii ? wide : 0u);
}

// Copies the text as ASCII and says whether that was wrong: whether any unit is not ASCII or
// wants an escape. One pass for the common case, without branches, so it becomes vector code.
bool copiedAsAscii(char* out, const char16_t* units, qsizetype n) {
    uint16_t look = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t u = units[i];
        out[i] = static_cast<char>(u);
        look |= uint16_t(uint16_t(u < 0x20) | uint16_t(u == u'"') | uint16_t(u == u'\\') | uint16_t(u >= 0x80));
    }
    return look == 0;
}

// Whether every surrogate of the text stands in a pair.
bool surrogatesPaired(const char16_t* units, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(units[i]) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]))
            ++i;
        else if (QChar::isSurrogate(units[i]))
            return false;
    }
    return true;
}

}  // namespace

void Writer::appendString(QStringView s) {
    // At most 6 bytes per UTF-16 unit (\uXXXX), plus the quotes: write into the reserved tail.
    const qsizetype n = s.size();
    const char16_t* units = s.utf16();
    char* out = grow(n * 6 + 2);
    *out++ = '"';
    // ASCII with nothing to escape: nearly every key and much of any text.
    if (copiedAsAscii(out, units, n)) {
        out += n;
        *out++ = '"';
        return shrinkTo(out);
    }
    const unsigned kind = kindOf(units, n);
    if (!(kind & escapes) && (!(kind & surrogates) || surrogatesPaired(units, n))) {
        out = m_utf8.appendToBuffer(out, s);
    } else {
        // Runs without an escape go to the encoder whole; a lone surrogate is escaped, not replaced.
        qsizetype run = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = units[i];
            if (u >= 0x20 && u != u'"' && u != u'\\' && !QChar::isSurrogate(u)) continue;
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
                ++i;
                continue;
            }
            out = m_utf8.appendToBuffer(out, s.sliced(run, i - run));
            out = escaped(out, u);
            run = i + 1;
        }
        out = m_utf8.appendToBuffer(out, s.sliced(run));
    }
    *out++ = '"';
    shrinkTo(out);
}

}  // namespace morvelle::json
