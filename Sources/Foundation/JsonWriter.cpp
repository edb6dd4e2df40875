#include "Foundation/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace morvelle::json {

Writer::Writer(Style style) : m_style(style) {}

void Writer::newline() {
    if (m_style != Style::Pretty) return;
    m_out.append('\n');
    m_out.append(QByteArray(static_cast<qsizetype>(m_levels.size()) * 2, ' '));
}

void Writer::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) return;
    Level& level = m_levels.back();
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
    if (!std::isfinite(value)) {
        m_out.append("null");
        return *this;
    }
    // Plain digits for ordinary magnitudes (instants read as 770508000.25, not 7.7050800025e+08),
    // still the shortest text that reads back to the same double.
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e16);
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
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
    // At most 6 bytes per UTF-16 unit (\uXXXX), plus the quotes: write into the reserved tail.
    const qsizetype start = m_out.size();
    m_out.resize(start + s.size() * 6 + 2);
    char* out = m_out.data() + start;
    auto escapeUnit = [&out](char16_t u) {
        *out++ = '\\';
        *out++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4) *out++ = hex[(u >> shift) & 0xF];
    };
    *out++ = '"';
    const qsizetype n = s.size();
    const QChar* units = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i].unicode();
        if (u < 0x80) {
            switch (u) {
                case u'"':
                    *out++ = '\\';
                    *out++ = '"';
                    break;
                case u'\\':
                    *out++ = '\\';
                    *out++ = '\\';
                    break;
                case u'\b':
                    *out++ = '\\';
                    *out++ = 'b';
                    break;
                case u'\f':
                    *out++ = '\\';
                    *out++ = 'f';
                    break;
                case u'\n':
                    *out++ = '\\';
                    *out++ = 'n';
                    break;
                case u'\r':
                    *out++ = '\\';
                    *out++ = 'r';
                    break;
                case u'\t':
                    *out++ = '\\';
                    *out++ = 't';
                    break;
                default:
                    if (u < 0x20)
                        escapeUnit(u);
                    else
                        *out++ = static_cast<char>(u);
            }
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, units[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            escapeUnit(u);
            continue;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *out++ = '"';
    m_out.resize(out - m_out.data());
}

}  // namespace morvelle::json
