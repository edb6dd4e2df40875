/*
 * Decides by title alone whether a briefing section is a recap; the search tests sections in list
 * order and returns the first match as a copy, or nothing.
 */
#include "Solvane/Cards/Recap.h"

#include "Foundation/Text.h"

namespace morvelle::recap {

bool isRecapTitle(const QString& title) {
    return text::hasPrefix(title, moon) || text::localizedCaseInsensitiveContains(title, QStringLiteral("recap")) ||
           text::localizedCaseInsensitiveContains(title, QStringLiteral("eod"));
}

std::optional<BriefingSection> recapSection(const QList<BriefingSection>& sections) {
    for (const BriefingSection& s : sections)
        if (isRecapTitle(s.title)) return s;
    return std::nullopt;
}

}  // namespace morvelle::recap
