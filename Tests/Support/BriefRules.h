#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The brief dialect a second time, written the slow and plain way: rule by rule as the rules are
// stated, in whole characters, with the two regular expressions run by ICU and nothing made faster.
// The parser must give exactly what this gives (tests and the brief fuzz target compare them), so
// speeding the parser up can never change a rule.
namespace morvelle::rules {

struct Section {
    int id = 0;
    QString title;
    QString intro;
    QStringList bullets;  // the bullet texts; each item's id is key() of its text
};

std::optional<Instant> dateFromName(const QString& nameWithoutExtension);
// The brief of a file's bytes as the folder reads it: id, date, title and body.
std::optional<Briefing> parseContent(const QString& fileName, const QByteArray& bytes, Instant fallbackDate);
QList<Section> sections(const QString& markdown);
QList<BriefingActionItem> actionItems(const QString& markdown);
QString key(const QString& text);
QString suggestedTodoText(const QString& markdown);

// Where the parser's reading of the brief differs from the rules, in words; empty when it does
// not. Texts are compared unit by unit, not by canonical equivalence.
QStringList differences(const Briefing& parsed, const Briefing& expected);
QStringList differencesInBody(const QString& markdown);

}  // namespace morvelle::rules
