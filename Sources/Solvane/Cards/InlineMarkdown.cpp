/*
 * Parses inline Markdown into runs of text that share a style and a link. One scan from left to
 * right cuts the source into pieces in source order, leaving out what is not shown, such as
 * escaping backslashes. Runs of *, _ and ~ wait in a linked list and open brackets on a stack. A
 * closing bracket with a destination first pairs the delimiters inside it; the rest are paired at
 * the end of the text. Pairing changes piece lengths and style counters, and the runs are then
 * built from both.
 */
#include "Solvane/Cards/InlineMarkdown.h"

#include "Foundation/Text.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace morvelle {

namespace {

// As deep as the reference parsers go; deeper parentheses end a link address.
constexpr int kMaxParenDepth = 32;
// With a longer scheme, the angle bracket stays plain text.
constexpr qsizetype kMaxSchemeLength = 32;
// Counts one label between dots, not the whole domain.
constexpr qsizetype kMaxDomainLabel = 63;

bool isAsciiPunctuation(char32_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}
bool isAsciiLetter(char16_t c) {
    // Setting bit 0x20 maps A (0x41) to a (0x61), while @ (0x40) becomes 0x60 and stays out.
    return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
}
bool isAsciiAlphanumeric(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}
bool isEmailLocal(char16_t c) {
    return isAsciiAlphanumeric(c) || (c < 0x80 && QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(QChar(c)));
}
bool isWhitespace(char32_t c) {
    return text::isBlankOrLineBreak(c);
}
bool isPunctuationMark(char32_t c) {
    return isAsciiPunctuation(c) || text::isPunctuation(c);
}

// The scalar that ends just before offset i; the start of the text counts as a line break.
char32_t scalarBefore(QStringView s, qsizetype i) {
    if (i <= 0) return U'\n';
    const QChar c = s[i - 1];
    // Joins a surrogate pair, so that punctuation outside the basic plane is classified as one
    // character.
    if (c.isLowSurrogate() && i >= 2 && s[i - 2].isHighSurrogate()) return QChar::surrogateToUcs4(s[i - 2], c);
    return c.unicode();
}

// The scalar that starts at offset i; the end of the text counts as a line break.
char32_t scalarAt(QStringView s, qsizetype i) {
    if (i >= s.size()) return U'\n';
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i + 1]);
    return c.unicode();
}

// A stretch of the source that is shown (a delimiter run shrinks as its marks are used up).
struct Piece {
    // An offset into the source; the text itself is copied only when the runs are built.
    qsizetype start = 0;
    qsizetype length = 0;
    bool code = false;
};

// Styles opened (+1) and closed (-1) at a piece; summed in order they give each piece's style.
struct Marks {
    // Counters rather than flags, because styles nest: inside two strong pairs the sum is 2, and
    // the text stays strong until it is back at 0.
    int strong = 0;
    int emphasis = 0;
    int strikethrough = 0;
};

// A run of * _ or ~ that may open or close a style; linked in source order.
struct Delimiter {
    qsizetype piece = 0;
    char16_t mark = 0;
    qsizetype runLength = 0;  // as written, for the rule of three
    bool canOpen = false;
    bool canClose = false;
    // Indexes into the delimiter vector, -1 for none. They stay valid when the vector grows, and
    // since they rise in source order, comparing two of them compares positions.
    qsizetype previous = -1;
    qsizetype next = -1;
};

// An unclosed [ or ![.
struct Bracket {
    qsizetype piece = 0;
    qsizetype delimiterBottom = -1;  // the newest delimiter when it was seen
    bool image = false;
};

// A half-open range of pieces, empty for a link without text.
struct LinkRange {
    qsizetype firstPiece = 0;
    qsizetype endPiece = 0;
    QString href;
};

struct Destination {
    QString address;
    qsizetype end = 0;  // just past the closing parenthesis
};

// Where code spans close: for each run length the offsets of the backtick runs of that length.
// The parser asks only about ever later offsets, so each length keeps a cursor.
class BacktickRuns {
public:
    // The offset of the first run of exactly `length` backticks that starts at or after `from`.
    qsizetype find(QStringView s, qsizetype length, qsizetype from) {
        // Built on the first backtick, so text without code pays nothing.
        if (!m_built) build(s);
        auto it = m_runs.find(length);
        if (it == m_runs.end()) return -1;
        Offsets& runs = it.value();
        while (runs.cursor < runs.starts.size() && runs.starts[runs.cursor] < from) ++runs.cursor;
        // The cursor does not go back. Once a length has run out, later questions about it are
        // answered at once, so many unclosed backticks do not cause a rescan each.
        return runs.cursor < runs.starts.size() ? runs.starts[runs.cursor] : -1;
    }

private:
    struct Offsets {
        std::vector<qsizetype> starts;
        size_t cursor = 0;
    };
    void build(QStringView s) {
        m_built = true;
        for (qsizetype i = 0; i < s.size();) {
            if (s[i] != u'`') {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < s.size() && s[end] == u'`') ++end;
            // Filed under the full length of the run: three backticks in a row are found for
            // length 3 and cannot close a span opened by one.
            m_runs[end - i].starts.push_back(i);
            i = end;
        }
    }
    bool m_built = false;
    QHash<qsizetype, Offsets> m_runs;
};

// Used for one parse() only, since the scan leaves its state in the members. Positions named i, q,
// r and t are source offsets; pieces, delimiters and links are referred to by index. The source
// view must stay alive until parse() returns, while the returned runs own their text.
class Parser {
public:
    explicit Parser(QStringView source) : m_s(source) {}

    QList<InlineRun> parse() {
        const qsizetype n = m_s.size();
        qsizetype i = 0;
        qsizetype textStart = 0;
        // Adds the plain text gathered since textStart. It has to run before a construct adds its
        // own piece, because the order of the pieces is the order of the output.
        const auto flush = [&](qsizetype end) {
            if (end > textStart) addPiece(textStart, end - textStart);
        };
        while (i < n) {
            const char16_t c = m_s[i].unicode();
            // Stays -1 for an ordinary character, which simply lengthens the pending text.
            // Otherwise it is where scanning goes on and where new pending text begins.
            qsizetype next = -1;
            switch (c) {
                case u'\\':
                    // In \* the backslash falls between two pieces and the star gets a piece but
                    // no delimiter, so it cannot open a style. Before a letter the backslash stays
                    // as text.
                    if (i + 1 < n && isAsciiPunctuation(m_s[i + 1].unicode())) {
                        flush(i);
                        addPiece(i + 1, 1);
                        next = i + 2;
                    } else if (i + 1 < n && text::isLineBreak(m_s[i + 1].unicode())) {
                        // A hard line break: the backslash goes, the break stays.
                        flush(i);
                        next = i + 1;
                    }
                    break;
                case u'`':
                    flush(i);
                    next = codeSpan(i);
                    break;
                case u'*':
                case u'_':
                case u'~':
                    flush(i);
                    next = delimiterRun(i);
                    break;
                case u'!':
                    if (i + 1 < n && m_s[i + 1] == u'[') {
                        flush(i);
                        next = openBracket(i, 2, true);
                    }
                    break;
                case u'[':
                    flush(i);
                    next = openBracket(i, 1, false);
                    break;
                case u']':
                    flush(i);
                    next = closeBracket(i);
                    break;
                case u'<':
                    // autolink() flushes by itself once it is sure of a match. Flushing before a
                    // failed try would add the pending text twice, as textStart would not move.
                    if (const std::optional<qsizetype> end = autolink(i, flush)) next = *end;
                    break;
                default:
                    break;
            }
            if (next < 0) {
                ++i;
            } else {
                i = next;
                textStart = next;
            }
        }
        flush(n);
        processEmphasis(-1);
        return runs();
    }

private:
    // Pieces and marks grow together, so one index fits both.
    qsizetype addPiece(qsizetype start, qsizetype length, bool code = false) {
        m_pieces.push_back({start, length, code});
        m_marks.push_back({});
        return qsizetype(m_pieces.size()) - 1;
    }

    // Takes the whole run of backticks at i and looks for an equally long one. For `` `a` `` the
    // opening run has length 2 and the closing one starts at 7; dropping one space at each end
    // leaves offsets 3 to 6, shown as `a`, and scanning goes on at 9.
    qsizetype codeSpan(qsizetype i) {
        qsizetype length = 1;
        while (i + length < m_s.size() && m_s[i + length] == u'`') ++length;
        const qsizetype close = m_backticks.find(m_s, length, i + length);
        // Unclosed: the whole run becomes text at once, so its backticks are not tried again one
        // by one.
        if (close < 0) {
            addPiece(i, length);
            return i + length;
        }
        qsizetype start = i + length;
        qsizetype end = close;
        // One space goes at each end when both ends have one and the content is not all spaces.
        if (end - start >= 2 && m_s[start] == u' ' && m_s[end - 1] == u' ') {
            const bool allSpaces =
                std::all_of(m_s.begin() + start, m_s.begin() + end, [](QChar ch) { return ch == u' '; });
            if (!allSpaces) {
                ++start;
                --end;
            }
        }
        addPiece(start, end - start, true);
        return close + length;
    }

    qsizetype delimiterRun(qsizetype i) {
        const char16_t mark = m_s[i].unicode();
        qsizetype length = 1;
        while (i + length < m_s.size() && m_s[i + length] == mark) ++length;
        const qsizetype piece = addPiece(i, length);
        // Three or more tildes are plain text. One or two can strike through.
        if (mark == u'~' && length > 2) return i + length;

        const char32_t before = scalarBefore(m_s, i);
        const char32_t after = scalarAt(m_s, i + length);
        // A run may open when text follows it and close when text precedes it. Both hold for the
        // star in a*b, neither for the one in "a * b". Punctuation counts as text only when the
        // other side is a space or punctuation too.
        const bool spaceBefore = isWhitespace(before), spaceAfter = isWhitespace(after);
        const bool punctuationBefore = isPunctuationMark(before), punctuationAfter = isPunctuationMark(after);
        const bool leftFlanking = !spaceAfter && (!punctuationAfter || spaceBefore || punctuationBefore);
        const bool rightFlanking = !spaceBefore && (!punctuationBefore || spaceAfter || punctuationAfter);
        bool canOpen = leftFlanking;
        bool canClose = rightFlanking;
        if (mark == u'_') {
            // No emphasis inside a word with underscores (snake_case stays as written).
            canOpen = leftFlanking && (!rightFlanking || punctuationBefore);
            canClose = rightFlanking && (!leftFlanking || punctuationAfter);
        }
        // A run that can do neither keeps its piece and is shown as written, without burdening
        // later searches.
        if (canOpen || canClose) {
            Delimiter d{piece, mark, length, canOpen, canClose, m_lastDelimiter, -1};
            m_delimiters.push_back(d);
            const qsizetype index = qsizetype(m_delimiters.size()) - 1;
            if (m_lastDelimiter >= 0)
                m_delimiters[m_lastDelimiter].next = index;
            else
                m_firstDelimiter = index;
            m_lastDelimiter = index;
        }
        return i + length;
    }

    qsizetype openBracket(qsizetype i, qsizetype length, bool image) {
        // Remembers the newest delimiter, so that closing the bracket pairs only the ones after
        // it. The bracket has its own piece, which is emptied if a link or image comes of it.
        m_brackets.push_back({addPiece(i, length), m_lastDelimiter, image});
        return i + length;
    }

    qsizetype closeBracket(qsizetype i) {
        if (m_brackets.empty()) {
            addPiece(i, 1);
            return i + 1;
        }
        const Bracket opener = m_brackets.back();
        // In [a [b](u) c](v) the inner link raises the floor to 1, so the outer bracket at index 0
        // is text. Images ignore the floor, since they may hold links.
        const bool active = opener.image || qsizetype(m_brackets.size()) - 1 >= m_linkFloor;
        m_brackets.pop_back();
        // The floor must not exceed the stack, or brackets opened later at these places would be
        // blocked as well.
        m_linkFloor = std::min(m_linkFloor, qsizetype(m_brackets.size()));
        const std::optional<Destination> destination = active ? inlineDestination(i + 1) : std::nullopt;
        if (!destination) {
            // Only the ] is consumed. What follows is scanned as usual, so markup in a failed
            // destination still counts.
            addPiece(i, 1);
            return i + 1;
        }
        // Styles must not cross the edge of a link. In *a [b*](u) the inner star finds no opener
        // above the bracket's bottom and is dropped, and the first star stays text.
        processEmphasis(opener.delimiterBottom);
        m_pieces[opener.piece].length = 0;
        if (!opener.image) {
            const QUrl url(destination->address, QUrl::TolerantMode);
            // For an address that may not be opened, the text is still shown without its brackets
            // and destination, just not linked. An image likewise leaves only its description.
            if (isOpenableLink(url))
                m_links.push_back({opener.piece + 1, qsizetype(m_pieces.size()), url.toString(QUrl::FullyEncoded)});
            // A link holds no other link: every [ before this one is text from now on.
            m_linkFloor = qsizetype(m_brackets.size());
        }
        return destination->end;
    }

    qsizetype skipWhitespace(qsizetype q) const {
        while (q < m_s.size() && (m_s[q] == u' ' || m_s[q] == u'\t' || text::isLineBreak(m_s[q].unicode()))) ++q;
        return q;
    }

    bool escapesAt(qsizetype q) const {
        return m_s[q] == u'\\' && q + 1 < m_s.size() && isAsciiPunctuation(m_s[q + 1].unicode());
    }

    QString unescaped(qsizetype start, qsizetype end) const {
        QString out;
        out.reserve(end - start);
        for (qsizetype q = start; q < end; ++q) {
            // Skips the backslash and takes the next character as it is, so an escaped backslash
            // is not read as a new escape.
            if (escapesAt(q)) ++q;
            out += m_s[q];
        }
        return out;
    }

    // The "(address "title")" after a ], when there is one.
    std::optional<Destination> inlineDestination(qsizetype p) const {
        const qsizetype n = m_s.size();
        if (p >= n || m_s[p] != u'(') return std::nullopt;
        qsizetype q = skipWhitespace(p + 1);
        QString address;
        if (q < n && m_s[q] == u'<') {
            qsizetype r = q + 1;
            while (r < n && m_s[r] != u'>') {
                if (m_s[r] == u'<' || text::isLineBreak(m_s[r].unicode())) return std::nullopt;
                r += escapesAt(r) ? 2 : 1;
            }
            if (r >= n) return std::nullopt;
            address = unescaped(q + 1, r);
            q = r + 1;
        } else {
            qsizetype r = q;
            // Balanced parentheses belong to the address: (a(b)c) gives a(b)c, because the closing
            // one at depth 0 is what ends it. Escaped ones are stepped over and not counted.
            int depth = 0;
            while (r < n) {
                const char16_t c = m_s[r].unicode();
                if (escapesAt(r)) {
                    r += 2;
                    continue;
                }
                if (c <= 0x20 || c == 0x7F) break;
                if (c == u'(') {
                    if (++depth > kMaxParenDepth) return std::nullopt;
                } else if (c == u')') {
                    if (depth == 0) break;
                    --depth;
                }
                ++r;
            }
            if (depth != 0) return std::nullopt;
            address = unescaped(q, r);
            q = r;
        }
        const qsizetype afterAddress = q;
        q = skipWhitespace(q);
        // A title needs whitespace before it and is checked but not kept. If it is unclosed, the
        // whole destination fails.
        if (q < n && q > afterAddress && (m_s[q] == u'"' || m_s[q] == u'\'' || m_s[q] == u'(')) {
            const char16_t open = m_s[q].unicode();
            const char16_t close = open == u'(' ? u')' : open;
            qsizetype r = q + 1;
            while (r < n && m_s[r] != close) {
                if (open == u'(' && m_s[r] == u'(') return std::nullopt;
                r += escapesAt(r) ? 2 : 1;
            }
            if (r >= n) return std::nullopt;
            q = skipWhitespace(r + 1);
        }
        if (q >= n || m_s[q] != u')') return std::nullopt;
        return Destination{address, q + 1};
    }

    // <scheme:address> or <name@domain>: the address shown, linked when it is openable.
    template <typename Flush>
    std::optional<qsizetype> autolink(qsizetype i, const Flush& flush) {
        const qsizetype n = m_s.size();
        const qsizetype q = i + 1;
        qsizetype shownEnd = -1;
        QString address;
        // A scheme needs at least two characters before the colon, so <a:b> is no link. The
        // address then runs to the > without spaces, control characters or a <.
        if (q < n && isAsciiLetter(m_s[q].unicode())) {
            qsizetype r = q + 1;
            while (r < n && r - q < kMaxSchemeLength &&
                   (isAsciiAlphanumeric(m_s[r].unicode()) || m_s[r] == u'+' || m_s[r] == u'.' || m_s[r] == u'-'))
                ++r;
            if (r - q >= 2 && r < n && m_s[r] == u':') {
                qsizetype t = r + 1;
                while (t < n && m_s[t] != u'>' && m_s[t] != u'<' && m_s[t].unicode() > 0x20 && m_s[t].unicode() != 0x7F)
                    ++t;
                if (t < n && m_s[t] == u'>') {
                    shownEnd = t;
                    address = m_s.sliced(q, t - q).toString();
                }
            }
        }
        // Without a scheme match the same text is tried as name@domain.
        if (shownEnd < 0) {
            qsizetype r = q;
            while (r < n && isEmailLocal(m_s[r].unicode())) ++r;
            if (r == q || r >= n || m_s[r] != u'@') return std::nullopt;
            qsizetype t = r + 1;
            while (true) {
                const qsizetype label = t;
                if (t >= n || !isAsciiAlphanumeric(m_s[t].unicode())) return std::nullopt;
                // Each label starts with a letter or digit and does not end in a hyphen. A label
                // over the limit stops here on a character that is neither a dot nor >, and so
                // fails.
                while (t < n && t - label < kMaxDomainLabel &&
                       (isAsciiAlphanumeric(m_s[t].unicode()) || m_s[t] == u'-'))
                    ++t;
                if (m_s[t - 1] == u'-') return std::nullopt;
                if (t < n && m_s[t] == u'.') {
                    ++t;
                    continue;
                }
                break;
            }
            if (t >= n || m_s[t] != u'>') return std::nullopt;
            shownEnd = t;
            address = QStringLiteral("mailto:") + m_s.sliced(q, t - q).toString();
        }
        flush(i);
        // The piece leaves out the angle brackets, and also the mailto: that was added to the
        // address.
        const qsizetype piece = addPiece(q, shownEnd - q);
        const QUrl url(address, QUrl::TolerantMode);
        if (isOpenableLink(url)) m_links.push_back({piece, piece + 1, url.toString(QUrl::FullyEncoded)});
        return shownEnd + 1;
    }

    // Numbers the kinds of closer whose failed searches may be shared: 0 to 5 for *, 6 to 11 for
    // _, 12 and 13 for ~. A * run of length 2 that can also open gets 3 + 2 = 5. Closers with
    // different pairing rules must not share a key, or a valid opener could be skipped.
    static int bottomKey(const Delimiter& closer) {
        if (closer.mark == u'~') return 12 + (closer.runLength == 2 ? 1 : 0);
        return (closer.mark == u'_' ? 6 : 0) + (closer.canOpen ? 3 : 0) + int(closer.runLength % 3);
    }

    static bool pairs(const Delimiter& opener, const Delimiter& closer) {
        if (!opener.canOpen || opener.mark != closer.mark) return false;
        if (closer.mark == u'~') return opener.runLength == closer.runLength;
        // The rule of three: ***a** pairs the inner two, not one with two.
        const bool eitherBoth = opener.canClose || closer.canOpen;
        const qsizetype sum = opener.runLength + closer.runLength;
        // In *a**b* the middle run can both open and close, and 1 + 2 is divisible by 3, so it
        // does not pair with the first star. The last star skips it and pairs with the first.
        return !(eitherBoth && sum % 3 == 0 && !(opener.runLength % 3 == 0 && closer.runLength % 3 == 0));
    }

    // Only the neighbours and the list ends change. The delimiter keeps its own links, and its
    // piece is still shown if it has length left.
    void unlink(qsizetype index) {
        const Delimiter& d = m_delimiters[index];
        if (d.previous >= 0)
            m_delimiters[d.previous].next = d.next;
        else
            m_firstDelimiter = d.next;
        if (d.next >= 0)
            m_delimiters[d.next].previous = d.previous;
        else
            m_lastDelimiter = d.previous;
    }

    void mark(qsizetype firstPiece, qsizetype endPiece, int Marks::*style) {
        // For **a** the pieces are 0, 1 and 2: strong goes up at 1 and down at 2. The end is the
        // closer's own piece, so marks left over there are outside the style.
        m_marks[firstPiece].*style += 1;
        m_marks[endPiece].*style -= 1;
    }

    // Pairs the delimiters above `bottom`, innermost first, and drops them from the list. Each
    // closer remembers, per kind, how far back a search already failed, which keeps this linear.
    void processEmphasis(qsizetype bottom) {
        // One entry for each value of bottomKey(). Openers at or below an entry are not tried
        // again for that kind.
        std::array<qsizetype, 14> openersBottom;
        openersBottom.fill(bottom);
        qsizetype current = bottom < 0 ? m_firstDelimiter : m_delimiters[bottom].next;
        // Walks forward to each closer, then back to its nearest fitting opener. A closer with
        // marks left is tried again: in *a **b***, the last run gives two marks to the strong pair
        // and then one to the emphasis around it.
        while (current >= 0) {
            if (!m_delimiters[current].canClose) {
                current = m_delimiters[current].next;
                continue;
            }
            const int key = bottomKey(m_delimiters[current]);
            qsizetype opener = m_delimiters[current].previous;
            while (opener > bottom && opener > openersBottom[key] &&
                   !pairs(m_delimiters[opener], m_delimiters[current]))
                opener = m_delimiters[opener].previous;
            if (opener <= bottom || opener <= openersBottom[key]) {
                // The search failed for everything back from here, so the next closer of this kind
                // stops at this point. A run that can also open stays in the list for later
                // closers.
                openersBottom[key] = m_delimiters[current].previous;
                const qsizetype next = m_delimiters[current].next;
                if (!m_delimiters[current].canOpen) unlink(current);
                current = next;
                continue;
            }
            Delimiter& open = m_delimiters[opener];
            Delimiter& close = m_delimiters[current];
            Piece& openPiece = m_pieces[open.piece];
            Piece& closePiece = m_pieces[close.piece];
            qsizetype used = 0;
            if (close.mark == u'~') {
                // Both tilde runs have equal length, so this uses them up entirely.
                used = closePiece.length;
                mark(open.piece + 1, close.piece, &Marks::strikethrough);
            } else if (openPiece.length >= 2 && closePiece.length >= 2) {
                used = 2;
                mark(open.piece + 1, close.piece, &Marks::strong);
            } else {
                used = 1;
                mark(open.piece + 1, close.piece, &Marks::emphasis);
            }
            // Marks are used from the inside: the end of the opening run, the start of the closing one.
            openPiece.length -= used;
            closePiece.start += used;
            closePiece.length -= used;
            // The delimiters between the pair are plain text now.
            open.next = current;
            close.previous = opener;
            if (openPiece.length == 0) unlink(opener);
            if (closePiece.length == 0) {
                const qsizetype next = m_delimiters[current].next;
                unlink(current);
                current = next;
            }
        }
        if (bottom < 0) {
            m_firstDelimiter = -1;
            m_lastDelimiter = -1;
        } else {
            // Leftovers stay visible as text but leave the list, so a closer beyond the bracket
            // cannot reach into it.
            m_delimiters[bottom].next = -1;
            m_lastDelimiter = bottom;
        }
    }

    QList<InlineRun> runs() const {
        // Links do not nest, except an autolink inside a link's text, which is added first and wins.
        std::vector<qsizetype> linkOf(m_pieces.size(), -1);
        for (size_t k = 0; k < m_links.size(); ++k)
            for (qsizetype p = m_links[k].firstPiece; p < m_links[k].endPiece; ++p)
                if (linkOf[p] < 0) linkOf[p] = qsizetype(k);

        struct Style {
            bool strong, emphasis, strikethrough, code;
            const QString* link;  // null for none
            // Two links to one address side by side read as one.
            bool operator==(const Style& o) const {
                return strong == o.strong && emphasis == o.emphasis && strikethrough == o.strikethrough &&
                       code == o.code && (link == o.link || (link && o.link && *link == *o.link));
            }
        };
        QList<InlineRun> out;
        Marks level;
        std::optional<Style> current;
        for (size_t p = 0; p < m_pieces.size(); ++p) {
            // Counted before empty pieces are skipped, because a used-up closing run has length 0
            // and still carries the -1 that ends its style.
            level.strong += m_marks[p].strong;
            level.emphasis += m_marks[p].emphasis;
            level.strikethrough += m_marks[p].strikethrough;
            const Piece& piece = m_pieces[p];
            if (piece.length == 0) continue;
            const Style style{level.strong > 0, level.emphasis > 0, level.strikethrough > 0, piece.code,
                              linkOf[p] >= 0 ? &m_links[linkOf[p]].href : nullptr};
            // Neighbouring pieces of equal style share a run: a\*b has three pieces but gives one
            // run, a*b.
            if (style != current) {
                InlineRun& run = out.emplace_back();
                run.strong = style.strong;
                run.emphasis = style.emphasis;
                run.strikethrough = style.strikethrough;
                run.code = style.code;
                if (style.link) run.link = *style.link;
                current = style;
            }
            out.back().text += m_s.sliced(piece.start, piece.length);
        }
        // A NUL is never shown as such.
        for (InlineRun& run : out) run.text.replace(QChar(0), QChar::ReplacementCharacter);
        return out;
    }

    QStringView m_s;
    std::vector<Piece> m_pieces;
    std::vector<Marks> m_marks;
    std::vector<Delimiter> m_delimiters;
    qsizetype m_firstDelimiter = -1;
    qsizetype m_lastDelimiter = -1;
    std::vector<Bracket> m_brackets;
    // Brackets below this index on the stack can no longer open a link (they would hold one).
    qsizetype m_linkFloor = 0;
    std::vector<LinkRange> m_links;
    BacktickRuns m_backticks;
};

}  // namespace

// Running out of memory gives no value, which differs from the empty list that empty text gives.
std::optional<QList<InlineRun>> parseInlineMarkdown(QStringView markdown) {
    try {
        return Parser(markdown).parse();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

QString shownText(const QList<InlineRun>& runs) {
    QString out;
    for (const InlineRun& run : runs) out += run.text;
    return out;
}

// Decides what may become a link at all: a web address with a host or a mailto with a recipient
// part. Other schemes and relative addresses are refused.
bool isOpenableLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme();
    if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
    if (scheme == u"mailto") return !url.path().isEmpty();
    return false;
}

}  // namespace morvelle
