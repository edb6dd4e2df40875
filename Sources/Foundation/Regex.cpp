/*
 * Wraps ICU regular expressions behind Qt strings, keeping the ICU types out of the header. A
 * pattern is compiled once at construction, and a failure leaves a null pointer that searches turn
 * into an empty result. One-off searches build an ICU matcher per call, while the reusable matcher
 * keeps one and needs a text set before it can match. Both alias the caller's UTF-16 buffer, so
 * ICU offsets index the QString directly and matchOf() can cut groups from it.
 */
#include "Foundation/Regex.h"

#include <unicode/regex.h>

namespace morvelle {

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(const QString& pattern, int flags) : m_impl(std::make_unique<Impl>()) {
    uint32_t icuFlags = 0;
    if (flags & CaseInsensitive) icuFlags |= UREGEX_CASE_INSENSITIVE;
    if (flags & DotAll) icuFlags |= UREGEX_DOTALL;
    if (flags & Multiline) icuFlags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    // This constructor copies the characters, unlike the aliasing one used for searched texts.
    icu::UnicodeString p(reinterpret_cast<const UChar*>(pattern.utf16()), static_cast<int32_t>(pattern.size()));
    m_impl->pattern.reset(icu::RegexPattern::compile(p, icuFlags, parseError, status));
    if (U_FAILURE(status)) m_impl->pattern.reset();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Regex::~Regex() = default;

bool Regex::isValid() const {
    return m_impl->pattern != nullptr;
}

namespace {
// Call only after a successful search on m, with the same text that m was given. For "(a)|(b)" on
// "b" the groups are "b", null, "b".
Regex::Match matchOf(icu::RegexMatcher& m, const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    match.start = m.start(status);
    match.length = m.end(status) - match.start;
    const int32_t groups = m.groupCount();
    for (int32_t g = 0; g <= groups; ++g) {
        // ICU calls do nothing once status holds an error, so each group starts afresh.
        status = U_ZERO_ERROR;
        const int32_t s = m.start(g, status);
        const int32_t e = m.end(g, status);
        if (U_FAILURE(status) || s < 0)
            match.groups.append(QString());
        else
            match.groups.append(text.mid(s, e - s));
    }
    return match;
}
}  // namespace

std::optional<Regex::Match> Regex::firstMatch(const QString& text, qsizetype from) const {
    if (!m_impl->pattern) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Declared before the matcher, which refers to it without copying and so must be destroyed
    // first.
    const icu::UnicodeString u(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> m(m_impl->pattern->matcher(u, status));
    if (U_FAILURE(status)) return std::nullopt;
    // An offset outside the text makes ICU report an error, which ends here as no match.
    if (!m->find(static_cast<int64_t>(from), status) || U_FAILURE(status)) return std::nullopt;
    return matchOf(*m, text);
}

QList<Regex::Match> Regex::allMatches(const QString& text) const {
    QList<Match> out;
    if (!m_impl->pattern) return out;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString u(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> m(m_impl->pattern->matcher(u, status));
    if (U_FAILURE(status)) return out;
    while (m->find(status) && U_SUCCESS(status)) out.append(matchOf(*m, text));
    return out;
}

int Regex::groupNumber(const QString& name) const {
    if (!m_impl->pattern) return -1;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray utf8 = name.toUtf8();
    const int32_t n = m_impl->pattern->groupNumberFromName(utf8.constData(), utf8.size(), status);
    return U_SUCCESS(status) ? n : -1;
}

struct Regex::Matcher::Impl {
    std::unique_ptr<icu::RegexMatcher> matcher;
    // Kept as a member because the ICU matcher goes on referring to it between searches.
    icu::UnicodeString input;
    const QString* text = nullptr;
    bool inputPending = false;  // handed to ICU on the first search: a text may need none
};

Regex::Matcher::Matcher(const Regex& regex) : m_impl(std::make_unique<Impl>()) {
    if (!regex.m_impl->pattern) return;
    UErrorCode status = U_ZERO_ERROR;
    m_impl->matcher.reset(regex.m_impl->pattern->matcher(status));
    if (U_FAILURE(status)) m_impl->matcher.reset();
}

Regex::Matcher::~Matcher() = default;

void Regex::Matcher::reset(const QString& text) {
    m_impl->text = &text;
    if (!m_impl->matcher) return;
    // An alias of the text's own buffer: nothing is copied.
    m_impl->input.setTo(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    m_impl->inputPending = true;
}

std::optional<Regex::Match> Regex::Matcher::matchAt(qsizetype at) {
    // An offset equal to the size is allowed, so a pattern such as "$" can match at the end.
    if (!m_impl->matcher || !m_impl->text || at < 0 || at > m_impl->text->size()) return std::nullopt;
    if (m_impl->inputPending) {
        m_impl->matcher->reset(m_impl->input);
        m_impl->inputPending = false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Anchors the start only: "ab" in "xab" matches at 1, not at 0. Passing an offset resets the
    // matcher, so calls may come in any order.
    if (!m_impl->matcher->lookingAt(static_cast<int64_t>(at), status) || U_FAILURE(status)) return std::nullopt;
    return matchOf(*m_impl->matcher, *m_impl->text);
}

}  // namespace morvelle
