// Brief files as the briefings folder reads them: the name's date rule, then the content through
// the title rule, sections, action items, item keys and todo texts. Besides "no crash, no hang"
// it checks what the rest of the system relies on: section ids count up from 0, an item's id is
// the key of its markdown, keys are at most 100 characters, values equal themselves.
//
// Input: the first byte gives the length of the file name (mod 48) taken from the bytes after it;
// the rest is the file's content.
#include "Foundation/Text.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void exercise(const morvelle::Briefing& brief) {
    using namespace morvelle;
    int expected = 0;
    for (const BriefingSection& section : brief.sections()) {
        check(section.id == expected++);
        for (const BriefingItem& item : section.items) {
            check(item.id == BriefingItem::key(item.markdown));
            check(text::graphemeCount(item.id) <= 100);
            (void)item.suggestedTodoText();
        }
    }
    for (const BriefingActionItem& action : brief.actionItems()) {
        check(!action.text.isEmpty());
        check(!action.tag || *action.tag == u"WRK" || *action.tag == u"PRSNL");
    }
    const Briefing copy = brief;
    check(copy == brief && qHash(copy) == qHash(brief));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 48, size - 1);
    const QString stem = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(nameLength));
    (void)morvelle::detail::briefDateFromName(stem);

    const QByteArray content(reinterpret_cast<const char*>(data + 1 + nameLength),
                             static_cast<qsizetype>(size - 1 - nameLength));
    if (const std::optional<morvelle::Briefing> brief =
            morvelle::detail::parseBriefContent(stem + QStringLiteral(".md"), content, 0))
        exercise(*brief);
    // Other callers make items and briefs from any text, line breaks included.
    const QString raw = QString::fromUtf8(content);
    const morvelle::BriefingItem item(raw);
    check(item.id == morvelle::BriefingItem::key(raw));
    (void)item.suggestedTodoText();
    return 0;
}
