/*
 * Keeps a cached copy of what the card's header shows and tells QML when it changes. attach()
 * follows the view model's current brief and its list of briefs; either signal leads to
 * evaluate(), which reads the view model again and emits changed() when a value differs. The
 * buttons go back through the environment and do nothing while there is none.
 */
#include "Solvane/Cards/BriefingCardState.h"

#include "Foundation/Text.h"
#include "Solvane/Cards/Recap.h"
#include "Solvane/Panel/NotchEnvironment.h"

namespace morvelle {

BriefingCardState::BriefingCardState(QObject* parent) : CardState(parent) {}

BriefingCardState::~BriefingCardState() = default;

std::optional<QString> BriefingCardState::recapTitle(const std::optional<Briefing>& brief) {
    if (!brief) return std::nullopt;
    const std::optional<BriefingSection> section = recap::recapSection(brief->sections());
    if (!section) return std::nullopt;
    // Everything before the first letter goes: emoji, digits, spaces, punctuation.
    const QList<qsizetype> bounds = text::graphemeBoundaries(section->title);
    // Steps by whole graphemes so that a composed emoji is not cut in half: "1. Recap" is kept
    // from offset 3 on, as "Recap".
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QString character = section->title.mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (text::isLetterCharacter(character)) return section->title.mid(bounds[i]);
    }
    return fallbackRecapTitle;
}

namespace {
// Takes the recap title ready made, so evaluate() searches the sections once for both title and
// mode.
QString titleOf(const std::optional<Briefing>& brief, const std::optional<QString>& recap) {
    if (recap) return *recap;
    return brief ? brief->title : BriefingCardState::defaultTitle;
}
}  // namespace

QString BriefingCardState::headerTitle(const std::optional<Briefing>& brief) {
    return titleOf(brief, recapTitle(brief));
}

void BriefingCardState::attach(NotchEnvironment* environment) {
    if (environment) {
        NotchViewModel* vm = environment->viewModel();
        follow(vm, &NotchViewModel::currentChanged, [this] { evaluate(); });
        follow(vm, &NotchViewModel::briefingsChanged, [this] { evaluate(); });
    }
    // Runs without an environment too, which puts the header back to its defaults.
    evaluate();
}

void BriefingCardState::evaluate() {
    NotchViewModel* vm = environment() ? environment()->viewModel() : nullptr;
    const std::optional<Briefing> current = vm ? vm->current() : std::nullopt;
    const std::optional<QString> recap = recapTitle(current);
    QString title = titleOf(current, recap);
    QString dateLabel = current ? current->dateLabel() : QString();
    const bool recapMode = recap.has_value();
    const bool older = vm && vm->canGoOlder();
    // Index 0 has nothing newer.
    const bool newer = vm && vm->currentIndex() >= 1;
    // All properties share one signal, so an unchanged result must not emit it and rerun every
    // binding.
    if (title == m_title && dateLabel == m_dateLabel && recapMode == m_recapMode && older == m_canGoOlder &&
        newer == m_canGoNewer)
        return;
    m_title = std::move(title);
    m_dateLabel = std::move(dateLabel);
    m_recapMode = recapMode;
    m_canGoOlder = older;
    m_canGoNewer = newer;
    emit changed();
}

void BriefingCardState::older() {
    if (NotchViewModel* vm = environment() ? environment()->viewModel() : nullptr) vm->older();
}

void BriefingCardState::newer() {
    if (NotchViewModel* vm = environment() ? environment()->viewModel() : nullptr) vm->newer();
}

void BriefingCardState::openSettings() {
    if (environment()) environment()->showSettings();
}

}  // namespace morvelle
