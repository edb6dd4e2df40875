/*
 * Holds the selected tab and the models of the four pages, which are built from the services
 * passed in. A sidebar click arrives as an id, is turned into a tab and, if it differs from the
 * current one, is applied inside an animation. The tour and quit actions are forwarded to
 * callbacks.
 */
#include "Solvane/Settings/SettingsView.h"

#include "Solvane/App/Quit.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/HotkeyManager.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Solvane/Welcome/OnboardingWindowController.h"

#include <QVariantMap>

namespace morvelle {

SettingsServices SettingsServices::standard() {
    SettingsServices s;
    s.themes = &ThemeStore::shared();
    s.hotkeys = &HotkeyManager::shared();
    s.calendar = &CalendarFallback::shared();
    s.center = &LocalNotificationCenter::defaultCenter();
    s.runtime = &Runtime::shared();
    s.showWelcomeTour = [] { OnboardingWindowController::shared().show(); };
    s.quit = app::drainAndQuit;
    return s;
}

// The five service pointers are dereferenced here, so each must be set; only the two callbacks may
// stay empty.
SettingsView::SettingsView(const SettingsServices& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_appearance(*services.themes),
      m_general(*services.hotkeys, *services.calendar),
      m_briefings(*services.center),
      m_ai(*services.runtime) {}

SettingsView::~SettingsView() = default;

QVariantList SettingsView::tabs() const {
    QVariantList out;
    for (SettingsTab t : allSettingsTabs)
        out.append(QVariantMap{{QStringLiteral("tab"), rawValue(t)},
                               {QStringLiteral("title"), title(t)},
                               {QStringLiteral("symbol"), symbolName(t)}});
    return out;
}

void SettingsView::selectTab(const QString& raw) {
    // An unknown id leaves the selection as it is.
    if (const std::optional<SettingsTab> t = settingsTabFromRawValue(raw)) selectTab(*t);
}

void SettingsView::selectTab(SettingsTab tab) {
    if (tab == m_tab) return;
    // The tab is assigned before the signal, so bindings on tab and sectionTitle read the new page
    // while the transaction is open.
    AnimationTransaction::withAnimation(Animation::fromSpring(tabSpring), [&] {
        m_tab = tab;
        emit tabChanged();
    });
}

void SettingsView::showWelcomeTour() {
    if (m_services.showWelcomeTour) m_services.showWelcomeTour();
}

void SettingsView::quit() {
    if (m_services.quit) m_services.quit();
}

}  // namespace morvelle
