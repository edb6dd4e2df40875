#include "Harness/NotchScene.h"

#include "Solvane/App/NotchServiceAdapters.h"
#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QGuiApplication>

#include <cstdio>

namespace morvelle::test {

namespace {
ThemeStore& themedFor(ThemeStore& store, const NotchSceneOptions& options) {
    store.setThemeRawValue(options.theme);
    if (options.translucency) store.setTranslucency(*options.translucency);
    return store;
}
}  // namespace

NotchMetrics NotchScene::harnessMetrics() {
    platform::ScreenInfo screen;
    screen.name = QStringLiteral("harness");
    screen.frame = QRectF(0, 0, 1000, 700);
    return NotchMetrics(screen);
}

NotchScene::NotchScene(Runtime& runtime, const NotchSceneOptions& options)
    : m_runtime(runtime), m_themes(m_defaults), m_metrics(harnessMetrics()), m_integrations(runtime) {
    // brief() reads this member, so it has to be set before the first brief is made below.
    m_briefMarkdown = options.briefMarkdown;
    themedFor(m_themes, options);

    m_calendar = std::make_unique<FakeNotchCalendar>(runtime.main());
    m_center = std::make_unique<LocalNotificationCenter>(&runtime);
    m_world.folder = makeTempFolder(QStringLiteral("briefs"));
    m_world.contents[m_world.folder] = {brief(options.sections)};
    NotchServices services = m_world.services(m_calendar.get());
    services.openTodoStore = adapters::openTodoStore;
    services.openFlagStore = adapters::openFlagStore;
    // This callback and the next hold the scene's address and reach into m_integrations, which is
    // declared before m_vm and so outlives it.
    services.refreshMeetings = [this] { m_integrations.meetings.setActive(true); };
    services.setMediaActive = [this](bool active) { m_integrations.nowPlaying.setActive(active); };
    m_vm = std::make_unique<NotchViewModel>(std::move(services), runtime, *m_center);
    m_vm->start();
    // The harness has no settings window of its own: the gear only reports itself.
    NotchSeams seams;
    seams.showSettings = [] { std::printf("settings requested\n"); };
    m_environment =
        std::make_unique<NotchEnvironment>(*m_vm, m_integrations.meetings, m_integrations.nowPlaying, std::move(seams));

    NotchRootState::Actions actions;
    actions.currentDirectory = [this] { return m_world.folder; };
    // Links do nothing, so a click in the scene does not open a browser.
    actions.openUrl = [](const QUrl&) {};
    actions.quit = [] { QGuiApplication::quit(); };
    m_state = m_environment->makeRootState(m_themes, m_metrics, std::move(actions), runtime);
    m_vm->setBriefContentHeight(options.briefContentHeight);
    setTodoCount(options.todos);
    setMeeting(options.meeting);
    setTrack(options.track);

    m_engine = std::make_unique<QQmlEngine>();
    ViewStyle::prepare(*m_engine);
    m_environment->prepareEngine(*m_engine);
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeViewToRootObject);
    ScrollSwipeHub::markSwipeWindow(m_view.get());
    QVariantMap properties = m_environment->rootProperties(*m_state);
    properties.insert(QStringLiteral("panelHeight"), m_metrics.panelSize.height());
    // Initial properties take effect when the root object is created, so they have to be in place
    // before setSource loads it.
    m_view->setInitialProperties(properties);
    m_view->setSource(QUrl(QStringLiteral("qrc:/Harness/HarnessWindow.qml")));

    // Opening goes through the spring like any later change, so the final look is reached only
    // once time has passed.
    if (options.open) setOpen(true);
    if (options.unread) {
        // A second list with a changed newest brief raises the mark, as a new brief would.
        Briefing changed = brief(options.sections);
        changed.markdown += QStringLiteral("- One more thing\n");
        m_world.providers.last()->deliver({changed});
    }
}

// The window goes before its engine, and the engine before the state and environment that its QML
// uses. This is the reverse of the order in which they were built.
NotchScene::~NotchScene() {
    m_view.reset();
    m_engine.reset();
    m_state.reset();
    m_environment.reset();
    m_vm.reset();
}

// Without sections the body is empty, even when a markdown file was given. The file replaces only
// the sample text.
Briefing NotchScene::brief(bool sections) const {
    QString markdown;
    if (sections && m_briefMarkdown)
        markdown = *m_briefMarkdown;
    else if (sections)
        markdown = QStringLiteral(
            "### 📅 Today\n- **Design review** at 10:00 with the platform team\n- Ship the notch\n"
            "\n### 🔴 Needs you\n- Reply to Dana about the launch date\n");
    // Taken from the scene's runtime, so the brief's date follows a manual clock.
    const Instant today = m_runtime.now();
    return Briefing{QStringLiteral("2026-12-18.md"), today, QStringLiteral("Morning Briefing"), markdown};
}

void NotchScene::setOpen(bool open) {
    // The change is made inside the transaction, so that what it sets in motion uses the spring
    // chosen here.
    AnimationTransaction::withAnimation(Animation::fromSpring(open ? Spring::open() : Spring::close()),
                                        [&] { m_vm->setExpanded(open); });
}

void NotchScene::setTodoCount(int count) {
    TodoStore* store = m_environment->todoStore();
    if (!store) return;
    while (store->todos().size() > count) store->deleteTodo(store->todos().last().id);
    // The size is read again after each add, which keeps the number in the title in step with the
    // store.
    for (auto n = store->todos().size(); n < count; n = store->todos().size())
        store->add(QStringLiteral("Todo %1").arg(n + 1));
}

void NotchScene::setMeeting(bool on) {
    m_integrations.setMeeting(on, m_runtime.now());
}

void NotchScene::setTrack(bool on) {
    m_integrations.setTrack(on);
    // Now playing is active only while the notch is open, so a track set on a closed notch does
    // not start it.
    m_integrations.nowPlaying.setActive(m_vm->expanded());
}

void NotchScene::setSections(bool on) {
    // last() needs at least one provider in the list. The brief keeps its file name and title, and
    // only the body changes.
    m_world.providers.last()->deliver({brief(on)});
}

// Pass the runtime the scene was built with, or the wrong clock moves. Queued work runs first
// because it may start timers or springs, which the three seconds then carry to their end, and the
// ticks come last to pick up the new time.
void NotchScene::settle(ManualRuntime& runtime) {
    runtime.runUntilIdle();
    runtime.advance(3);
    m_state->tick();
    AnimatedValue::tickAll();
}

QImage NotchScene::grab() {
    return m_view->grabWindow();
}

}  // namespace morvelle::test
