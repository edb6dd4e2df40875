#pragma once

#include <QByteArray>
#include <QStringView>

#include <vector>

namespace morvelle::json {

// Streams JSON text in UTF-8, compact or pretty-printed (two-space indents, "key": value).
// Keys are written in the order given: a caller that wants sorted keys hands them over sorted.
// Numbers use the shortest form that reads back to the same double; strings escape only what JSON
// requires (quote, backslash, control characters) plus lone surrogates, which survive as \uXXXX.
class Writer {
public:
    enum class Style { Compact, Pretty };
    explicit Writer(Style style = Style::Compact);

    Writer& beginObject();
    Writer& endObject();
    Writer& beginArray();
    Writer& endArray();
    Writer& key(QStringView key);
    Writer& string(QStringView value);
    // A number that is not finite has no JSON form and is written as null.
    Writer& number(double value);
    Writer& boolean(bool value);
    Writer& null();

    // The text written so far; the writer starts over empty.
    QByteArray take();

private:
    void beforeValue();
    void newline();
    void appendString(QStringView s);

    struct Level {
        bool object;
        int count;
    };
    Style m_style;
    QByteArray m_out;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

}  // namespace morvelle::json
