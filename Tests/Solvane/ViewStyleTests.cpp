/*
 * Checks the table that maps symbol names to characters of the icon font. One pass over the table
 * finds repeated names, code points outside the allowed range and lookups that disagree with the
 * table. The names gathered on the way are then compared with a fixed list that the table must
 * contain.
 */
#include "Solvane/Style/ViewStyle.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace morvelle;

TEST(ViewStyle, EverySymbolNameHasOneGlyph) {
    // Serves twice: to spot a name already seen, and later to look up the required names.
    QSet<QString> names;
    for (const SymbolGlyph& s : ViewStyle::symbols()) {
        EXPECT_FALSE(names.contains(QLatin1String(s.name))) << s.name;
        // Inserted only after the check above, or each name would count as its own duplicate.
        names.insert(QLatin1String(s.name));
        // The icon font keeps its glyphs in the private use area.
        EXPECT_GE(s.codepoint, 0xE000u) << s.name;
        EXPECT_LE(s.codepoint, 0xF8FFu) << s.name;
        // The whole returned string is compared, so a lookup must give exactly one code point,
        // with nothing before or after it.
        EXPECT_EQ(ViewStyle::symbol(QLatin1String(s.name)).toUcs4(), QList<uint>{s.codepoint}) << s.name;
    }
    // Renaming or removing one of these entries fails here. Without this check it would go
    // unnoticed, since an unknown name just gives empty text. A new required symbol has to be
    // added to both the table and this list.
    for (const char* used : {"moon.stars.fill",
                             "sun.max.fill",
                             "chevron.left",
                             "chevron.right",
                             "chevron.down",
                             "gearshape",
                             "bolt.fill",
                             "video.fill",
                             "checkmark.circle.fill",
                             "circle",
                             "bell.fill",
                             "bell.badge.fill",
                             "calendar",
                             "calendar.badge.plus",
                             "calendar.badge.checkmark",
                             "music.note",
                             "play.rectangle.fill",
                             "play.fill",
                             "pause.fill",
                             "backward.fill",
                             "forward.fill",
                             "speaker.wave.2.fill",
                             "speaker.slash.fill",
                             "trash.fill",
                             "xmark",
                             "checkmark",
                             "doc.on.doc",
                             "hand.wave",
                             "power",
                             "paintpalette",
                             "folder",
                             "sparkles"})
        EXPECT_TRUE(names.contains(QLatin1String(used))) << used;
    EXPECT_TRUE(ViewStyle::symbol(QStringLiteral("no.such.symbol")).isEmpty());
}
