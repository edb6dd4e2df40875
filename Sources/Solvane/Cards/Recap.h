#pragma once

#include "MorvelleCore/Briefs/Briefing.h"

#include <QList>
#include <QString>

#include <optional>

// The recap test shared by the card header and the brief column: a section whose title starts
// with the crescent moon (as a whole character), or contains "recap" or "eod" anywhere, case
// ignored in the user's locale, diacritics not.
namespace morvelle::recap {

inline const QString moon = QStringLiteral("\U0001F319");

bool isRecapTitle(const QString& title);
// The first section that passes the test.
std::optional<BriefingSection> recapSection(const QList<BriefingSection>& sections);

}  // namespace morvelle::recap
