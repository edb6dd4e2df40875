#pragma once

#include "Foundation/Instant.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace morvelle {

// One bullet card. Only made through the markdown constructor, so id is always key(markdown).
struct BriefingItem {
    QString id;
    QString markdown;

    BriefingItem() = default;
    explicit BriefingItem(const QString& markdown);

    // Text to item key: the identity of a bullet everywhere (flags, a todo's source, feedback).
    static QString key(const QString& text);
    // The todo text proposed for the bullet.
    QString suggestedTodoText() const;

    bool operator==(const BriefingItem& other) const;
};

// One section card; id is its position among the sections that pass the hide filter.
struct BriefingSection {
    int id = 0;
    QString title;
    QString intro;
    QList<BriefingItem> items;

    bool operator==(const BriefingSection& other) const;
};

// One checkbox line of a brief.
struct BriefingActionItem {
    QString text;
    std::optional<QString> tag;  // "WRK" or "PRSNL"
    bool done = false;

    bool operator==(const BriefingActionItem& other) const;
};

// One day's brief: id is the file name with its extension; markdown is the body without the title line.
struct Briefing {
    QString id;
    Instant date = 0;
    QString title;
    QString markdown;

    // Parsed from markdown at every call; nothing is cached.
    QList<BriefingSection> sections() const;
    QList<BriefingActionItem> actionItems() const;
    // "EEEE d MMMM" in en_US and the current time zone: "Monday 2 June".
    QString dateLabel() const;

    bool operator==(const Briefing& other) const;
};

size_t qHash(const BriefingItem& v, size_t seed = 0);
size_t qHash(const BriefingSection& v, size_t seed = 0);
size_t qHash(const BriefingActionItem& v, size_t seed = 0);
size_t qHash(const Briefing& v, size_t seed = 0);

}  // namespace morvelle

Q_DECLARE_METATYPE(morvelle::Briefing)
