/*
 * Reads JSON at two levels: whole documents, then single fields. A sound document is parsed by Qt
 * in one go; a damaged one is cut into extents by brackets and quotes, each extent is tried with
 * Qt, and only those that fail are opened and cut further. The strict field readers share one flag
 * that a wrong type lowers and no reader raises again, so a caller can read all its fields first
 * and check the flag once at the end.
 */
#include "Foundation/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace morvelle::json {

std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

namespace {

// Finds the extent of each member and element by brackets and quotes alone, so one damaged value
// does not take its neighbours with it; every value is then parsed by Qt on its own.
class Salvage {
public:
    explicit Salvage(const QByteArray& text) : m_s(text), m_n(text.size()) {}

    // Damaged lists and objects are opened this many levels below the top; deeper ones are dropped.
    static constexpr int kDepth = 3;

    std::optional<QJsonObject> top() const {
        // Only white space may come before the opening brace. Text after the object's end is
        // ignored.
        const qsizetype i = skipSpace(0);
        if (i >= m_n || m_s[i] != '{') return std::nullopt;
        return object(i, m_n, kDepth);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    qsizetype skipSpace(qsizetype i) const {
        while (i < m_n && isSpace(m_s[i])) ++i;
        return i;
    }

    // Just past the closing quote of the string that opens at i, or the end of the text.
    qsizetype stringEnd(qsizetype i) const {
        for (++i; i < m_n; ++i) {
            // Skips the escaped character, so \" does not end the string.
            if (m_s[i] == '\\')
                ++i;
            else if (m_s[i] == '"')
                return i + 1;
        }
        // Returns m_n, not i: a backslash as the last character carries i one past the text.
        return m_n;
    }

    // Just past the value that starts at i: a string, brackets of either kind balanced, or a bare word.
    qsizetype valueEnd(qsizetype i) const {
        if (i >= m_n) return i;
        const char c = m_s[i];
        if (c == '"') return stringEnd(i);
        // Both kinds of bracket share one count, so a list closed by a brace still ends there.
        // Without a closing bracket the value runs to the end of the text.
        if (c == '{' || c == '[') {
            int depth = 0;
            while (i < m_n) {
                const char d = m_s[i];
                if (d == '"') {
                    i = stringEnd(i);
                    continue;
                }
                if (d == '{' || d == '[')
                    ++depth;
                else if ((d == '}' || d == ']') && --depth == 0)
                    return i + 1;
                ++i;
            }
            return i;
        }
        while (i < m_n && !isSpace(m_s[i]) && m_s[i] != ',' && m_s[i] != ':' && m_s[i] != '}' && m_s[i] != ']') ++i;
        return i;
    }

    // The next comma or closing bracket of the container being read, from i.
    qsizetype resync(qsizetype i) const {
        while (i < m_n) {
            const char c = m_s[i];
            if (c == ',' || c == '}' || c == ']') return i;
            // Strings and nested containers are jumped whole, so a comma inside them does not
            // count. In {"a":1 "b":2, "c":3} the search after 1 passes over "b":2 to the comma; a
            // and c are kept, b is lost.
            i = (c == '"' || c == '{' || c == '[') ? valueEnd(i) : i + 1;
        }
        return i;
    }

    std::optional<QJsonValue> parsed(qsizetype from, qsizetype to) const {
        if (from >= to) return std::nullopt;
        QByteArray wrapped;
        wrapped.reserve(to - from + 2);
        // The list brackets let a bare number or string stand as a document, since Qt takes only
        // an object or a list at the top.
        wrapped.append('[').append(m_s.constData() + from, to - from).append(']');
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return std::nullopt;
        return doc.array().first();
    }

    std::optional<QJsonValue> value(qsizetype from, qsizetype to, int depth) const {
        // Sound values stop here at any depth. Only a damaged one uses up a level, so the limit
        // also bounds how often the same text is parsed again.
        if (auto v = parsed(from, to)) return v;
        if (depth <= 0 || from >= to) return std::nullopt;
        if (m_s[from] == '{') return object(from, to, depth - 1);
        if (m_s[from] == '[') return array(from, to, depth - 1);
        return std::nullopt;
    }

    // Walks the entries of the object or list that opens at i and ends by limit, skipping stray
    // commas; read(at, end) reads the entry at `at` and says where to look for the next one.
    template <typename Read>
    void entries(qsizetype i, qsizetype limit, Read&& read) const {
        // The end lies just past the closing bracket, so the loop meets that bracket and stops
        // there. For [1, 2,] it reads 1 and 2, skips the last comma, meets the bracket and keeps
        // both.
        const qsizetype end = std::min(valueEnd(i), limit);
        for (++i;;) {
            i = skipSpace(i);
            if (i >= end || m_s[i] == '}' || m_s[i] == ']') return;
            if (m_s[i] == ',')
                ++i;
            else
                i = resync(read(i, end));
        }
    }

    QJsonObject object(qsizetype i, qsizetype limit, int depth) const {
        QJsonObject out;
        entries(i, limit, [&](qsizetype at, qsizetype end) {
            // Not a key: returning the same position makes resync() drop everything up to the next
            // comma or closing bracket.
            if (m_s[at] != '"') return at;
            const qsizetype keyEnd = std::min(stringEnd(at), end);
            // Qt decodes the key, so its escapes are resolved; an unterminated key fails here and
            // its member is dropped.
            const auto key = parsed(at, keyEnd);
            qsizetype j = skipSpace(keyEnd);
            if (!key || j >= end || m_s[j] != ':') return j;
            j = skipSpace(j + 1);
            const qsizetype to = std::min(valueEnd(j), end);
            // A repeated key takes the later value, but a later value that cannot be read leaves
            // the earlier one in place.
            if (auto v = value(j, to, depth)) out.insert(key->toString(), *v);
            return to;
        });
        return out;
    }

    QJsonArray array(qsizetype i, qsizetype limit, int depth) const {
        QJsonArray out;
        entries(i, limit, [&](qsizetype at, qsizetype end) {
            const qsizetype to = std::min(valueEnd(at), end);
            if (auto v = value(at, to, depth)) out.append(*v);
            // A stray colon has an empty extent; at + 1 still moves past it.
            return std::max(to, at + 1);
        });
        return out;
    }

    // A reference, not a copy: the bytes must outlive this object.
    const QByteArray& m_s;
    const qsizetype m_n;
};

}  // namespace

std::optional<QJsonObject> salvageObject(const QByteArray& bytes) {
    return Salvage(bytes).top();
}

namespace {
// One element that is not a string empties the whole list. ok is only ever lowered, so an earlier
// failure stays recorded.
QStringList toStrings(const QJsonArray& array, bool& ok) {
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue& v : array) {
        if (!v.isString()) {
            ok = false;
            return {};
        }
        out.append(v.toString());
    }
    return out;
}
}  // namespace

QString StrictReader::requiredString(const QString& key) {
    // A missing key reads as undefined, so missing, null and wrongly typed fields all fail alike.
    // Nothing is converted: the number 5 is not accepted as a string.
    const QJsonValue v = m_object.value(key);
    if (!v.isString()) {
        m_ok = false;
        return {};
    }
    return v.toString();
}

std::optional<QString> StrictReader::optionalString(const QString& key) {
    const QJsonValue v = m_object.value(key);
    // Missing or null is a valid absence and leaves the flag alone. A wrong type also returns
    // absent, so only ok() tells the two apart.
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toString();
}

double StrictReader::requiredNumber(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isDouble()) {
        m_ok = false;
        return 0;
    }
    return v.toDouble();
}

std::optional<double> StrictReader::optionalNumber(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toDouble();
}

bool StrictReader::requiredBool(const QString& key) {
    const QJsonValue v = m_object.value(key);
    // Only true and false pass; 0, 1 and "true" fail.
    if (!v.isBool()) {
        m_ok = false;
        return false;
    }
    return v.toBool();
}

std::optional<bool> StrictReader::optionalBool(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isBool()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toBool();
}

// Checks the list itself, not its elements.
QJsonArray StrictReader::requiredArray(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isArray()) {
        m_ok = false;
        return {};
    }
    return v.toArray();
}

std::optional<QJsonArray> StrictReader::optionalArray(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isArray()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toArray();
}

// A StrictReader made for the returned object has its own flag, which must be checked as well.
QJsonObject StrictReader::requiredObject(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isObject()) {
        m_ok = false;
        return {};
    }
    return v.toObject();
}

std::optional<QJsonObject> StrictReader::optionalObject(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isObject()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toObject();
}

QStringList StrictReader::requiredStringArray(const QString& key) {
    const QJsonArray a = requiredArray(key);
    // The flag covers the whole read, so the result is also empty when an earlier field failed.
    if (!m_ok) return {};
    return toStrings(a, m_ok);
}

std::optional<QStringList> StrictReader::optionalStringArray(const QString& key) {
    const std::optional<QJsonArray> a = optionalArray(key);
    if (!a) return std::nullopt;
    QStringList out = toStrings(*a, m_ok);
    // As above, an earlier failure makes even a good list absent here.
    if (!m_ok) return std::nullopt;
    return out;
}

}  // namespace morvelle::json
