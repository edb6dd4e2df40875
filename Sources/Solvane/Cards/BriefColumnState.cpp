/*
 * Turns the current briefing and the user's item flags into the keyed rows the brief column shows.
 * Changes to the briefing, the flags, the notch's expansion or the open card all end in rebuild(),
 * which applies fresh rows to long-lived models and signals only when a plain property differs.
 * Parsed sections and bullet texts are cached until the briefing changes. In the other direction,
 * laid-out heights come in from the view, are corrected for cards still moving, and are posted to
 * the view model. The swipe coordinator is installed only while there are sections.
 */
#include "Solvane/Cards/BriefColumnState.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Cards/InlineMarkdown.h"
#include "Solvane/Cards/Recap.h"
#include "Solvane/Cards/ReminderChoices.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/NotchEnvironment.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace morvelle {

namespace {

constexpr Spring kAccordionSpring{0.35, 0.78};
constexpr double kReportThreshold = 0.5;

// The view hands back only a bullet's key and markdown; this makes an item from them for the
// ItemBento and reminder functions. The other fields keep their defaults.
BriefingItem itemOf(const QString& key, const QString& markdown) {
    BriefingItem item;
    item.id = key;
    item.markdown = markdown;
    return item;
}

// Compares calendar dates in the zone, not elapsed time: 23:50 and 00:10 twenty minutes later are
// different days.
bool sameDay(Instant a, Instant b, const QString& zoneId) {
    const dates::Components x = dates::components(a, zoneId), y = dates::components(b, zoneId);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

// What the rendered markdown shows, for screen readers.
QString shownTextOf(const QString& markdown) {
    // Markdown that does not parse is read out as it stands.
    const std::optional<QList<InlineRun>> runs = parseInlineMarkdown(markdown);
    return runs ? shownText(*runs) : markdown;
}

}  // namespace

BriefColumnState::BriefColumnState(QObject* parent)
    : CardState(parent),
      m_swipe(ScrollSwipeHub::shared(), this),
      m_recapBullets(bulletRoles(), this),
      m_sections({"title", "intro", "count", "open", "bullets"}, this),
      m_missedBullets(bulletRoles(), this) {}

BriefColumnState::~BriefColumnState() {
    // Uninstalls the swipe coordinator while it is still whole: members are destroyed only after
    // this body.
    setOnScreen(false);
}

// The order is a contract: bulletRows() fills its values by position, so a role added or moved
// here needs the same change there.
QList<QByteArray> BriefColumnState::bulletRoles() {
    return {"markdown", "display", "name", "prio", "cleared", "joinUrl", "join", "imminent"};
}

QList<BriefingSection> BriefColumnState::visibleSections(const QList<BriefingSection>& sections,
                                                         const IsHidden& isHidden) {
    const std::optional<BriefingSection> recap = recap::recapSection(sections);
    QList<BriefingSection> out;
    for (const BriefingSection& s : sections) {
        if (recap && recap->id == s.id) continue;
        // An intro keeps a section on show even with all its bullets hidden. Without an intro, a
        // section whose bullets are all hidden, or that has none, is left out.
        const bool shows = !s.intro.isEmpty() || std::any_of(s.items.cbegin(), s.items.cend(),
                                                             [&](const auto& item) { return !isHidden(item.id); });
        if (shows) out.append(s);
    }
    return out;
}

std::optional<BriefingSection> BriefColumnState::droppedPrioSection(const QList<BriefingSection>& sections,
                                                                    std::optional<Instant> briefDate, Instant now,
                                                                    const QHash<QString, QString>& prio,
                                                                    const QString& zoneId) {
    if (sections.isEmpty() || !briefDate || !sameDay(*briefDate, now, zoneId)) return std::nullopt;
    // Titles and intros count as mentions too, so a flagged topic named only in a heading is not
    // reported as missed.
    QStringList pool;
    for (const BriefingSection& s : sections) {
        pool << s.title << s.intro;
        for (const BriefingItem& item : s.items) pool << item.markdown;
    }
    const ItemFlagStore::WordSet briefWords = ItemFlagStore::significantWords(pool.join(u' '));

    QList<std::pair<QString, QString>> missed;  // text, key
    for (auto it = prio.cbegin(); it != prio.cend(); ++it)
        if (!ItemFlagStore::sameTopic(ItemFlagStore::significantWords(it.value()), briefWords))
            missed.append({it.value(), it.key()});
    if (missed.isEmpty()) return std::nullopt;
    // By code points (UTF-8 bytes sort so), the flag's key settling ties.
    std::sort(missed.begin(), missed.end(), [](const auto& a, const auto& b) {
        // QHash has no dependable iteration order, so without a sort the rows could change places
        // between rebuilds. Plain QString comparison goes by UTF-16 units and would put U+1F4C5
        // (first unit D83D) before U+FF01; in UTF-8 the lead bytes are F0 and EF, which gives code
        // point order.
        const QByteArray x = a.first.toUtf8(), y = b.first.toUtf8();
        return x != y ? x < y : a.second < b.second;
    });
    BriefingSection section;
    // This card shares the single open id with the ordinary section cards, so its id must differ
    // from every parsed section's.
    section.id = missedSectionID;
    section.title = missedSectionTitle;
    for (const auto& [text, key] : missed)
        section.items.append(itemOf(key, QStringLiteral("**") + text + QStringLiteral("**")));
    return section;
}

std::optional<int> BriefColumnState::toggled(std::optional<int> openID, int k) {
    // An empty optional never equals k. With card 0 open, 0 gives none and 2 gives 2; with none
    // open, 2 gives 2.
    if (openID == k) return std::nullopt;
    return k;
}

std::optional<double> BriefColumnState::heightToReport(double measured, double reported) {
    // Reports are at least 1, even for empty content. The difference must exceed the threshold:
    // against a reported 200, a measured 200.5 gives nothing and 200.6 gives 200.6, so tiny layout
    // shifts do not cause new reports.
    const double h = std::max(measured, 1.0);
    if (std::abs(reported - h) > kReportThreshold) return h;
    return std::nullopt;
}

double BriefColumnState::scrolledContentY(double contentY, double contentHeight, double viewHeight, double pixelDeltaY,
                                          double angleDeltaY, int linesPerNotch) {
    const double range = std::max(0.0, contentHeight - viewHeight);
    // A full notch is an angle delta of 120. With 3 lines per notch, -120 gives a step of -60, so
    // a contentY of 100 becomes 160; with content 500 high in a view of 300, the range stops it at
    // 200. A half notch of 60 gives a step of 30.
    const double step = pixelDeltaY != 0 ? pixelDeltaY : angleDeltaY / 120 * linesPerNotch * wheelLineHeight;
    // A positive delta moves the content down, towards its top.
    return std::clamp(contentY - step, 0.0, range);
}

double BriefColumnState::scrolled(double contentY, double contentHeight, double viewHeight, double pixelDeltaY,
                                  double angleDeltaY) {
    // The view does not pass a line count, so wheels scroll by a fixed 3 lines per notch.
    return scrolledContentY(contentY, contentHeight, viewHeight, pixelDeltaY, angleDeltaY, 3);
}

void BriefColumnState::attach(NotchEnvironment* environment) {
    // Without an environment the view model is null, and the rebuild below empties the column.
    m_vm = environment ? environment->viewModel() : nullptr;
    if (environment) {
        NotchViewModel* vm = environment->viewModel();
        follow(vm, &NotchViewModel::currentChanged, [this] { rebuild(); });
        follow(vm, &NotchViewModel::briefingsChanged, [this] { rebuild(); });
        follow(vm, &NotchViewModel::expandedChanged, [this, vm] {
            // A folded notch takes no swipe: nothing stays hovered or follows a swipe.
            if (!vm->expanded()) m_swipe.clearHover();
            rebuild();
        });
        ItemFlagStore* flags = environment->flagStore();
        for (auto signal : {&ItemFlagStore::prioChanged, &ItemFlagStore::clearedChanged, &ItemFlagStore::hiddenChanged,
                            &ItemFlagStore::changed})
            follow(flags, signal, [this] { flagsChanged(); });
        m_swipe.setUndo(environment->undo());
    }
    // The coordinator gets its flag store only on the change from off to on. Going off first makes
    // the rebuild install it again with the new environment's store; otherwise it could keep the
    // old one.
    setOnScreen(false);
    rebuild();
}

const BriefColumnState::BulletText& BriefColumnState::bulletText(const BriefingItem& item) const {
    // Keyed by the markdown, not the item id, so bullets with the same text share one entry. The
    // returned reference points into the hash and may become invalid at the next insertion: use it
    // before asking for another bullet's text.
    auto it = m_bulletTexts.find(item.markdown);
    if (it == m_bulletTexts.end()) {
        const QString display = ItemBento::displayMarkdown(item);
        it = m_bulletTexts.insert(item.markdown, {display, shownTextOf(display), MeetingWatcher::joinURL(item.markdown),
                                                  ItemBento::firstClockTime(item.markdown)});
    }
    return *it;
}

QList<KeyedListModel::Row> BriefColumnState::bulletRows(const QList<BriefingItem>& items, bool filterHidden,
                                                        Instant now) const {
    const ItemFlagStore* flags = environment() ? environment()->flagStore() : nullptr;
    QList<KeyedListModel::Row> rows;
    rows.reserve(items.size());
    for (const BriefingItem& item : items) {
        // Without a flag store nothing is hidden, and no bullet counts as priority or cleared.
        if (filterHidden && flags && flags->isHidden(item.id)) continue;
        const bool prio = flags && flags->isPrio(item.id);
        const bool cleared = flags && flags->isCleared(item.id);
        const BulletText& text = bulletText(item);
        // Only a bullet with a meeting link can be imminent. Clearing it withdraws the join offer
        // in the row below but leaves its link and this value alone.
        const bool imminent = text.link && ItemBento::isImminent(text.time, now);
        rows.append({item.id,
                     {item.markdown, text.display, text.name, prio, cleared, text.link.value_or(QUrl()),
                      text.link.has_value() && !cleared, imminent}});
    }
    return rows;
}

KeyedListModel* BriefColumnState::bulletModel(int sectionID) {
    // A reference to the hash slot, so the new model is stored by the assignment. Later rebuilds
    // get the same model back, and a card on screen keeps its model while the rows change.
    KeyedListModel*& model = m_bulletModels[sectionID];
    if (!model) model = new KeyedListModel(bulletRoles(), this);
    return model;
}

void BriefColumnState::flagsChanged() {
    const ItemFlagStore* flags = environment() ? environment()->flagStore() : nullptr;
    // Compares contents with what the last rebuild used. When one edit raises several signals, the
    // first rebuilds and the rest stop here.
    if (flags && flags->prio() == m_builtPrio && flags->cleared() == m_builtCleared && flags->hidden() == m_builtHidden)
        return;
    rebuild();
}

void BriefColumnState::rebuild() {
    const ItemFlagStore* flags = environment() ? environment()->flagStore() : nullptr;
    const std::optional<Briefing> current = m_vm ? m_vm->current() : std::nullopt;
    // Parsed sections and cached texts belong to one briefing and are replaced together. Rebuilds
    // for a flag or a toggle skip the parsing.
    if (current != m_parsedBrief) {
        m_parsedBrief = current;
        m_parsed = current ? current->sections() : QList<BriefingSection>();
        m_bulletTexts.clear();
    }
    if (flags) {
        // Recorded on every rebuild, whatever caused it, so that flagsChanged() compares with the
        // rows actually on show.
        m_builtPrio = flags->prio();
        m_builtCleared = flags->cleared();
        m_builtHidden = flags->hidden();
    }
    const QList<BriefingSection>& all = m_parsed;
    const IsHidden isHidden = [flags](const QString& key) { return flags && flags->isHidden(key); };
    // One time for the whole pass. Imminent meetings and the "today" test are judged at this
    // moment and stay as they are until the next rebuild.
    const Instant now = Runtime::shared().now();

    const std::optional<BriefingSection> recap = recap::recapSection(all);
    m_recapBullets.apply(recap ? bulletRows(recap->items, true, now) : QList<KeyedListModel::Row>());

    QList<KeyedListModel::Row> sectionRows;
    QSet<int> shown;
    for (const BriefingSection& s : visibleSections(all, isHidden)) {
        KeyedListModel* bullets = bulletModel(s.id);
        bullets->apply(bulletRows(s.items, true, now));
        shown.insert(s.id);
        // The values follow the role order given to m_sections in the constructor. The count is
        // read after apply(), so it leaves out hidden bullets.
        sectionRows.append(
            {QString::number(s.id),
             {s.title, s.intro, bullets->count(), m_openID == s.id, QVariant::fromValue<QObject*>(bullets)}});
    }
    m_sections.apply(sectionRows);
    // A section's bullets go with its card (after the card, which may still read them this turn).
    for (auto it = m_bulletModels.begin(); it != m_bulletModels.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = m_bulletModels.erase(it);
    }

    QHash<QString, QString> prio;
    if (flags) prio = flags->prio();
    const std::optional<Instant> date = current ? std::optional<Instant>(current->date) : std::nullopt;
    // Gets all sections, not just the visible ones: a topic in the recap or in a hidden bullet
    // still counts as mentioned by the brief.
    const std::optional<BriefingSection> missed = droppedPrioSection(all, date, now, prio);
    m_missedBullets.apply(missed ? bulletRows(missed->items, true, now) : QList<KeyedListModel::Row>());

    const bool hasSections = !all.isEmpty();
    const bool hasRecap = recap.has_value();
    const QString recapIntro = recap ? recap->intro : QString();
    const bool hasMissed = missed.has_value();
    const int missedCount = m_missedBullets.count();
    const bool missedOpen = this->missedOpen();
    // missedCount() and missedOpen() read live state that has already changed by now, so the
    // values last announced are kept apart for this comparison. All are stored before the signal,
    // so its handlers read the new ones.
    if (hasSections != m_hasSections || hasRecap != m_hasRecap || recapIntro != m_recapIntro ||
        hasMissed != m_hasMissed || missedCount != m_shownMissedCount || missedOpen != m_shownMissedOpen) {
        m_hasSections = hasSections;
        m_hasRecap = hasRecap;
        m_recapIntro = recapIntro;
        m_hasMissed = hasMissed;
        m_shownMissedCount = missedCount;
        m_shownMissedOpen = missedOpen;
        emit changed();
    }
    setOnScreen(hasSections);
}

void BriefColumnState::setOnScreen(bool on) {
    if (on == m_onScreen) return;
    m_onScreen = on;
    if (on) {
        // The flags have to be in place before the hub can send the coordinator any swipes.
        m_swipe.setFlags(environment() ? environment()->flagStore() : nullptr);
        m_swipe.install();
    } else {
        m_swipe.uninstall();
        m_hasLaidOut = false;
        // Remainders from cards that are gone would otherwise be added to the first height
        // measured when the column shows again.
        m_settling.clear();
    }
}

void BriefColumnState::toggle(int id) {
    // The rebuild happens inside the transaction so that the row changes it makes are the ones
    // animated. The open card is marked in its row, so changing m_openID alone would not move
    // anything.
    AnimationTransaction::withAnimation(Animation::fromSpring(kAccordionSpring), [&] {
        m_openID = toggled(m_openID, id);
        rebuild();
    });
}

void BriefColumnState::contentLaidOut(double height) {
    m_laidOut = height;
    m_hasLaidOut = true;
    report();
}

void BriefColumnState::setSettlingHeight(const QString& slot, double remaining) {
    // A card that has all but arrived drops out, so the map holds only cards still moving.
    // Remainders are signed: positive while a card grows, negative while it shrinks.
    if (std::abs(remaining) < 0.01)
        m_settling.remove(slot);
    else
        m_settling.insert(slot, remaining);
    // Reported with the next layout: only then do the cards' heights match these remainders.
}

void BriefColumnState::report() {
    if (!m_vm || !m_hasSections) return;
    // Adding the remainders gives the height the content will settle at. With 300 laid out, one
    // card 40 short of its size and another with 25 still to lose, the sum is 300 + 40 - 25 = 315.
    // It stays the same throughout the animation as long as layout and remainders move together.
    double measured = m_laidOut;
    for (double remaining : std::as_const(m_settling)) measured += remaining;
    const std::optional<double> h = heightToReport(measured, m_vm->briefContentHeight());
    if (!h) return;
    // Never inside the layout pass that measured it.
    QPointer<NotchViewModel> vm = m_vm;
    // The height is captured by value and the view model through a QPointer, so the block does
    // nothing if the model has gone by the time it runs.
    Runtime::shared().main().async([vm, value = *h] {
        if (vm) vm->setBriefContentHeight(value);
    });
}

void BriefColumnState::copyBullet(const QString& key, const QString& markdown) const {
    if (environment()) environment()->copyText(ItemBento::copiedText(itemOf(key, markdown)));
}

void BriefColumnState::addBulletToTodos(const QString& key, const QString& markdown) const {
    NotchEnvironment* env = environment();
    TodoStore* todos = env ? env->todoStore() : nullptr;
    if (!todos) return;
    const BriefingItem item = itemOf(key, markdown);
    const bool prio = env->flagStore() && env->flagStore()->isPrio(key);
    reminders::addLinkedTodo(*todos, item, prio);
}

QString BriefColumnState::dragPayload(const QString& key, const QString& markdown) const {
    const ItemFlagStore* flags = environment() ? environment()->flagStore() : nullptr;
    return ItemBento::dragPayload(itemOf(key, markdown), flags && flags->isPrio(key));
}

void BriefColumnState::startBulletDrag(QObject* source, const QString& key, const QString& markdown) const {
    // Uses the same payload as dragPayload(), so both routes carry identical text, priority
    // included.
    if (environment()) environment()->startTextDrag(source, dragPayload(key, markdown));
}

void BriefColumnState::copyIntro(const QString& intro) const {
    if (environment()) environment()->copyText(intro);
}

void BriefColumnState::startIntroDrag(QObject* source, const QString& intro) const {
    if (environment()) environment()->startTextDrag(source, intro);
}

}  // namespace morvelle
