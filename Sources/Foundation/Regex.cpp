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
    icu::UnicodeString p(reinterpret_cast<const UChar*>(pattern.utf16()), static_cast<int32_t>(pattern.size()));
    m_impl->pattern.reset(icu::RegexPattern::compile(p, icuFlags, parseError, status));
    if (U_FAILURE(status)) m_impl->pattern.reset();
}

Regex::~Regex() = default;

bool Regex::isValid() const {
    return m_impl->pattern != nullptr;
}

namespace {
Regex::Match matchOf(icu::RegexMatcher& m, const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    match.start = m.start(status);
    match.length = m.end(status) - match.start;
    const int32_t groups = m.groupCount();
    for (int32_t g = 0; g <= groups; ++g) {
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
    const icu::UnicodeString u(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> m(m_impl->pattern->matcher(u, status));
    if (U_FAILURE(status)) return std::nullopt;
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

}  // namespace morvelle
