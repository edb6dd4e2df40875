#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Motion/Spring.h"
#include "Solvane/Settings/AiSetupSettings.h"
#include "Solvane/Settings/AppearanceSettings.h"
#include "Solvane/Settings/BriefingsSettings.h"
#include "Solvane/Settings/GeneralSettings.h"
#include "Solvane/Settings/SettingsTab.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include <functional>

namespace morvelle {

class CalendarFallback;
class HotkeyManager;
class LocalNotificationCenter;
class ThemeStore;

// What the settings window drives; the login service, the clipboard, the URL opener and the user
// defaults are their shared seams.
struct SettingsServices {
    ThemeStore* themes = nullptr;
    HotkeyManager* hotkeys = nullptr;
    CalendarFallback* calendar = nullptr;
    LocalNotificationCenter* center = nullptr;
    Runtime* runtime = nullptr;
    std::function<void()> showWelcomeTour;
    // Ends the program once queued store writes are on disk.
    std::function<void()> quit;

    // The process's own services; quit finishes the store writes before the event loop ends.
    static SettingsServices standard();
};

// The state the four settings pages share, taken when the view is made and kept as long as the
// window: the selected tab and each page's model. Main thread only.
class SettingsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window controller.")
    Q_PROPERTY(QString windowTitle READ windowTitleValue CONSTANT)
    Q_PROPERTY(QString tab READ tabRawValue NOTIFY tabChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY tabChanged)
    // The sidebar rows in order: {tab, title, symbol}.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(morvelle::AppearanceSettings* appearance READ appearance CONSTANT)
    Q_PROPERTY(morvelle::GeneralSettings* general READ general CONSTANT)
    Q_PROPERTY(morvelle::BriefingsSettings* briefings READ briefings CONSTANT)
    Q_PROPERTY(morvelle::AiSetupSettings* ai READ ai CONSTANT)
    Q_PROPERTY(double sidebarWidth READ sidebarWidthValue CONSTANT)
    Q_PROPERTY(double formWidth READ formWidthValue CONSTANT)
    Q_PROPERTY(double windowHeight READ windowHeightValue CONSTANT)

public:
    static constexpr double sidebarWidth = 172;
    static constexpr double formWidth = 450;
    static constexpr double windowHeight = 480;
    static constexpr Spring tabSpring{0.25, 1.0};
    static inline const QString windowTitle = QStringLiteral("Morvelle");
    QString windowTitleValue() const { return windowTitle; }
    double sidebarWidthValue() const { return sidebarWidth; }
    double formWidthValue() const { return formWidth; }
    double windowHeightValue() const { return windowHeight; }

    explicit SettingsView(const SettingsServices& services, QObject* parent = nullptr);
    ~SettingsView() override;

    SettingsTab tab() const { return m_tab; }
    QString tabRawValue() const { return rawValue(m_tab); }
    QString sectionTitle() const { return title(m_tab); }
    QVariantList tabs() const;
    AppearanceSettings* appearance() { return &m_appearance; }
    GeneralSettings* general() { return &m_general; }
    BriefingsSettings* briefings() { return &m_briefings; }
    AiSetupSettings* ai() { return &m_ai; }

    // A sidebar click, inside the tab spring; the selected tab again changes nothing.
    Q_INVOKABLE void selectTab(const QString& raw);
    void selectTab(SettingsTab tab);
    // "Welcome Tour": the tour opens; this window stays.
    Q_INVOKABLE void showWelcomeTour();
    // "Quit Morvelle": the whole program ends.
    Q_INVOKABLE void quit();

signals:
    void tabChanged();

private:
    SettingsServices m_services;
    SettingsTab m_tab = SettingsTab::appearance;
    AppearanceSettings m_appearance;
    GeneralSettings m_general;
    BriefingsSettings m_briefings;
    AiSetupSettings m_ai;
};

}  // namespace morvelle
