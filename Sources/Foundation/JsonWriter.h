#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringEncoder>
#include <QStringView>

#include <cstdlib>
#include <memory>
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
    // The same for a key written in the code ("id"_L1), which is copied as it stands when it is
    // printable ASCII without a quote or backslash.
    Writer& key(QLatin1StringView key);
    Writer& string(QStringView value);
    // A number that is not finite has no JSON form and is written as null.
    Writer& number(double value);
    Writer& boolean(bool value);
    Writer& null();

    // The text written so far; the writer starts over empty.
    QByteArray take();
    // The text written so far, and forgetting it while staying inside the values begun (the buffer
    // is kept): a long document goes out in pieces.
    QByteArrayView written() const { return QByteArrayView(m_buffer.get(), m_size); }
    void discardWritten() { m_size = 0; }

private:
    // n more bytes at the end, to be written; shrinkTo() gives back what was not used.
    char* grow(qsizetype n);
    void shrinkTo(const char* end) { m_size = end - m_buffer.get(); }
    void append(char c) { *grow(1) = c; }
    void appendRaw(const char* text, qsizetype n);
    void beforeValue();
    void newline();
    void appendString(QStringView s);

    struct Level {
        bool object;
        int count;
    };
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    Style m_style;
    QStringEncoder m_utf8;
    // A plain buffer: QByteArray's appends go through its general insert, and its resize writes a
    // terminator every time.
    std::unique_ptr<char, Free> m_buffer;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

}  // namespace morvelle::json
