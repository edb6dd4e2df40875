#include "Briefing.h"

// Placeholder bodies: the brief parser lands here.
namespace morvelle {

BriefingItem::BriefingItem(const QString& md) : id(key(md)), markdown(md) {}
QString BriefingItem::key(const QString&) { return {}; }
QString BriefingItem::suggestedTodoText() const { return {}; }
bool BriefingItem::operator==(const BriefingItem& o) const { return id == o.id && markdown == o.markdown; }
bool BriefingSection::operator==(const BriefingSection& o) const {
    return id == o.id && title == o.title && intro == o.intro && items == o.items;
}
bool BriefingActionItem::operator==(const BriefingActionItem& o) const {
    return text == o.text && tag == o.tag && done == o.done;
}
QList<BriefingSection> Briefing::sections() const { return {}; }
QList<BriefingActionItem> Briefing::actionItems() const { return {}; }
QString Briefing::dateLabel() const { return {}; }
bool Briefing::operator==(const Briefing& o) const {
    return id == o.id && date == o.date && title == o.title && markdown == o.markdown;
}
size_t qHash(const BriefingItem& v, size_t seed) { return qHashMulti(seed, v.id, v.markdown); }
size_t qHash(const BriefingSection& v, size_t seed) { return qHashMulti(seed, v.id, v.title, v.intro); }
size_t qHash(const BriefingActionItem& v, size_t seed) { return qHashMulti(seed, v.text, v.done); }
size_t qHash(const Briefing& v, size_t seed) { return qHashMulti(seed, v.id, v.title, v.markdown); }

}  // namespace morvelle
