#pragma once

#include "MorvelleCore/Briefs/Briefing.h"

namespace morvelle::test {

// A bullet with the key given, whatever key rule the brief model applies to its markdown.
inline BriefingItem bullet(const QString& key, const QString& markdown) {
    BriefingItem item;
    item.id = key;
    item.markdown = markdown;
    return item;
}

}  // namespace morvelle::test
