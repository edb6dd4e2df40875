// Brief files as the briefings folder reads them: the name's date rule, then the content through
// the title rule, sections, action items, item keys and todo texts. Besides "no crash, no hang"
// it checks what the rest of the system relies on (section ids count up from 0, an item's id is the
// key of its markdown, keys are at most 100 characters, values equal themselves) and that the
// parser reads every input exactly as the dialect written out rule by rule does
// (Tests/Support/BriefRules), so no speed-up can change a rule.
//
// Input: the first byte gives the length of the file name (mod 48) taken from the bytes after it;
// the rest is the file's content.
#include "FuzzSupport.h"

#include "Foundation/Text.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Support/BriefRules.h"

#include <algorithm>

namespace {

using namespace morvelle;
using fuzz::check;

void sameAsTheRules(const QStringList& differences) {
    if (differences.isEmpty()) return;
    std::fprintf(stderr, "read otherwise than the rules say: %s\n", qPrintable(differences.join(QStringLiteral(", "))));
    fuzz::fail("the parser reads as the rules say");
}

void exercise(const Briefing& brief) {
    int expected = 0;
    for (const BriefingSection& section : brief.sections()) {
        check(section.id == expected++, "section ids count up from 0");
        for (const BriefingItem& item : section.items) {
            check(item.id == BriefingItem::key(item.markdown), "an item's id is the key of its markdown");
            check(text::graphemeCount(item.id) <= 100, "keys are at most 100 characters");
        }
    }
    for (const BriefingActionItem& action : brief.actionItems()) {
        check(!action.text.isEmpty(), "an action item has a text");
        check(!action.tag || *action.tag == u"WRK" || *action.tag == u"PRSNL", "tags are WRK or PRSNL");
    }
    const Briefing copy = brief;
    check(copy == brief && qHash(copy) == qHash(brief), "a brief equals its copy");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 48, size - 1);
    const QString stem = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(nameLength));
    check(detail::briefDateFromName(stem) == rules::dateFromName(stem), "the day of a name follows the rule");

    const QByteArray content = fuzz::bytesOf(data + 1 + nameLength, size - 1 - nameLength);
    const QString fileName = stem + QStringLiteral(".md");
    const std::optional<Briefing> brief = detail::parseBriefContent(fileName, content, 0);
    const std::optional<Briefing> expected = rules::parseContent(fileName, content, 0);
    check(brief.has_value() == expected.has_value(), "a file gives a brief as the rules say");
    if (brief) {
        exercise(*brief);
        sameAsTheRules(rules::differences(*brief, *expected));
    }
    // Other callers make items and briefs from any text, every kind of line break included.
    const QString raw = QString::fromUtf8(content);
    const BriefingItem item(raw);
    check(item.id == rules::key(raw), "a key follows the rule");
    check(item.suggestedTodoText() == rules::suggestedTodoText(raw), "a todo text follows the rule");
    sameAsTheRules(rules::differencesInBody(raw));
    return 0;
}
