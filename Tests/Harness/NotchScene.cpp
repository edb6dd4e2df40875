#include "Harness/NotchScene.h"

#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QGuiApplication>
#include <QQmlContext>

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
    : m_themes(m_defaults), m_metrics(harnessMetrics()) {
    themedFor(m_themes, options);
    m_calendar = std::make_unique<FakeNotchCalendar>(runtime.main());
    m_center = std::make_unique<LocalNotificationCenter>(&runtime);
    Briefing brief{QStringLiteral("2026-12-18.md"), 0, QStringLiteral("Morning Briefing"),
                   QStringLiteral("### Today\n- Ship the notch\n")};
    m_world.contents[m_world.folder] = {brief};
    m_vm = std::make_unique<NotchViewModel>(m_world.services(m_calendar.get()), runtime, *m_center);
    m_vm->start();

    NotchRootState::Actions actions;
    actions.currentDirectory = [this] { return m_world.folder; };
    actions.openUrl = [](const QUrl&) {};
    actions.quit = [] { QGuiApplication::quit(); };
    m_state = std::make_unique<NotchRootState>(*m_vm, m_themes, m_metrics, std::move(actions), runtime);
    m_state->setCurrentHasSections(options.sections);
    m_vm->setBriefContentHeight(options.briefContentHeight);
    setTodoCount(options.todos);
    m_state->setHasNextMeeting(options.meeting);
    m_state->setHasTrack(options.track);

    m_engine = std::make_unique<QQmlEngine>();
    ViewStyle::prepare(*m_engine);
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeViewToRootObject);
    QVariantMap properties = m_state->rootProperties();
    properties.insert(QStringLiteral("panelHeight"), m_metrics.panelSize.height());
    m_view->setInitialProperties(properties);
    m_view->setSource(QUrl(QStringLiteral("qrc:/Harness/HarnessWindow.qml")));

    if (options.open) setOpen(true);
    if (options.unread) {
        // A second list with a changed newest brief raises the mark, as a new brief would.
        brief.markdown += QStringLiteral("- One more thing\n");
        m_world.providers.last()->deliver({brief});
    }
}

NotchScene::~NotchScene() {
    m_view.reset();
    m_engine.reset();
}

void NotchScene::setOpen(bool open) {
    AnimationTransaction::withAnimation(Animation::fromSpring(open ? Spring::open() : Spring::close()),
                                        [&] { m_vm->setExpanded(open); });
}

void NotchScene::setTodoCount(int count) {
    QList<NotchTodo> todos;
    for (int i = 0; i < count; ++i) {
        NotchTodo todo;
        todo.text = QStringLiteral("Todo %1").arg(i + 1);
        todos.append(todo);
    }
    if (m_world.todos) m_world.todos->list = todos;
    m_state->setTodoCount(count);
}

void NotchScene::settle(ManualRuntime& runtime) {
    runtime.runUntilIdle();
    runtime.advance(3);
    m_state->tick();
}

QImage NotchScene::grab() {
    return m_view->grabWindow();
}

}  // namespace morvelle::test
