#pragma once

#include "Foundation/Instant.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// The brief records. Plain values: equality covers every field, texts compare by canonical
// equivalence, and the hashes (over the NFC forms) agree with that equality. Counts, cuts and
// prefix tests of the markdown dialect are in user-perceived characters.
namespace morvelle {

// One bullet card. Only made through the markdown constructor, so id is always key(markdown).
struct BriefingItem {
    QString id;
    QString markdown;

    BriefingItem() = default;
    explicit BriefingItem(const QString& markdown);

    // Text to item key: the identity of a bullet everywhere (flags, a todo's source, feedback).
    // Lowercased, split at every scalar that is not a letter, mark or number, joined with "-",
    // cut to 100 characters: "**Fix** the Q3 budget — today!" gives "fix-the-q3-budget-today".
    static QString key(const QString& text);
    // The todo text proposed for the bullet: its first bold phrase when that has 8 characters or
    // more, else the markdown without "**" and "`", cut before " — " or to 100 characters.
    QString suggestedTodoText() const;

    bool operator==(const BriefingItem& other) const;
};

// One section card; id is its position among the sections that pass the hide filter.
struct BriefingSection {
    int id = 0;
    QString title;
    QString intro;  // the text before the first bullet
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
    // Every checkbox line of the body, hidden sections included, in line order.
    QList<BriefingActionItem> actionItems() const;
    // "EEEE d MMMM" in en_US and the current time zone: "Monday 2 June".
    QString dateLabel() const;

    bool operator==(const Briefing& other) const;

private:
    // A trimmed line that is one bold phrase ("🔥 **Hot topics**:") to its heading title.
    static std::optional<QString> boldHeaderTitle(QStringView trimmedLine);
    // One line of a section as splitBody reads it, without a copy: a "- " bullet line in display
    // form ("• " and its text), or any other line as it stands.
    struct DisplayLine {
        QStringView text;     // a bullet's text after "• ", else the untrimmed line
        QStringView trimmed;  // the untrimmed line trimmed; for a bullet its text
        bool bullet = false;  // the line starts a bullet
    };
    // line: the untrimmed line; trimmedLine: the same trimmed.
    static DisplayLine decorate(QStringView line, QStringView trimmedLine);
    // The display lines of one section to its intro and its bullets; bullets: how many start there.
    static std::pair<QString, QList<BriefingItem>> splitBody(const DisplayLine* begin, const DisplayLine* end,
                                                             qsizetype bullets);
};

size_t qHash(const BriefingItem& v, size_t seed = 0);
size_t qHash(const BriefingSection& v, size_t seed = 0);
size_t qHash(const BriefingActionItem& v, size_t seed = 0);
size_t qHash(const Briefing& v, size_t seed = 0);

}  // namespace morvelle

Q_DECLARE_METATYPE(morvelle::Briefing)
