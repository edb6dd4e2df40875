/*
 * Runs the notch scene as a program, either in a window driven by keys or as a picture written to
 * disk. main turns the command line into scene options and then takes one of two paths. With a
 * screenshot path it drives a manual clock, lets the scene settle, can play part of the opening or
 * closing, saves and exits. Otherwise it uses the shared runtime, and key presses reach the scene
 * through an event filter on its window.
 */
#include "Harness/NotchScene.h"

#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

using namespace morvelle;

namespace {

// Space opens and closes, u marks unread, + and - change the todos, t cycles the themes,
// m and p switch the meeting and the track, s toggles the sections.
class Keys final : public QObject {
public:
    // Only a reference is kept, so the scene has to outlive this object. main declares the scene
    // first, which destroys it last.
    explicit Keys(test::NotchScene& scene) : m_scene(scene) {}

protected:
    // Returning true ends the event here, so the window does not see the keys handled below. Other
    // keys return false and go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        NotchRootState& s = m_scene.state();
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Space:
                m_scene.setOpen(!m_scene.viewModel().expanded());
                break;
            case Qt::Key_Plus:
                m_scene.setTodoCount(s.todoCount() + 1);
                break;
            case Qt::Key_Minus:
                // Stops at zero, because a negative count would send the scene's delete loop to
                // the last item of an empty list.
                m_scene.setTodoCount(std::max(0, s.todoCount() - 1));
                break;
            case Qt::Key_M:
                m_scene.setMeeting(!s.hasNextMeeting());
                break;
            case Qt::Key_P:
                m_scene.setTrack(!s.hasTrack());
                break;
            case Qt::Key_S:
                m_scene.setSections(!s.currentHasSections());
                break;
            case Qt::Key_T: {
                // The theme's numeric value is used as its index in allNotchThemes, so the two
                // orders have to match. The remainder wraps from the last theme to the first.
                const int next = (static_cast<int>(m_scene.themes().theme()) + 1) % int(allNotchThemes.size());
                m_scene.themes().setTheme(allNotchThemes[next]);
                std::printf("theme %s\n", qPrintable(m_scene.themes().themeRawValue()));
                break;
            }
            default:
                return false;
        }
        return true;
    }

private:
    test::NotchScene& m_scene;
};

}  // namespace

int main(int argc, char** argv) {
    // Comes before the application object and the stores exist, so they are created with the
    // folders already set.
    test::isolateUserFolders();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the notch on real stores and fake services, for looking at it."));
    parser.addHelpOption();
    const QCommandLineOption closed(QStringLiteral("closed"), QStringLiteral("Start closed."));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("Theme name."), QStringLiteral("name"),
                                   QStringLiteral("dusk"));
    const QCommandLineOption translucency(QStringLiteral("translucency"), QStringLiteral("0 solid to 1 clear."),
                                          QStringLiteral("t"));
    const QCommandLineOption todos(QStringLiteral("todos"), QStringLiteral("Number of todos."), QStringLiteral("n"),
                                   QStringLiteral("5"));
    const QCommandLineOption unread(QStringLiteral("unread"), QStringLiteral("Raise the unread mark."));
    const QCommandLineOption meeting(QStringLiteral("meeting"), QStringLiteral("A next meeting exists."));
    const QCommandLineOption track(QStringLiteral("track"), QStringLiteral("A track is playing."));
    const QCommandLineOption briefFile(QStringLiteral("brief"),
                                       QStringLiteral("Show this markdown file's body as today's brief."),
                                       QStringLiteral("file"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the settled window to a PNG and quit."),
                                        QStringLiteral("path"));
    const QCommandLineOption at(QStringLiteral("at"),
                                QStringLiteral("With --screenshot: open (or close, with --closed) from the other state "
                                               "and take the picture this many seconds in."),
                                QStringLiteral("seconds"));
    parser.addOptions({closed, theme, translucency, todos, unread, meeting, track, briefFile, screenshot, at});
    // process ends the program itself for --help and for an unknown option, so the code below sees
    // only options declared above.
    parser.process(app);

    test::NotchSceneOptions options;
    options.open = !parser.isSet(closed);
    options.theme = parser.value(theme);
    // Set only when given, which leaves the theme store's own value in place otherwise.
    if (parser.isSet(translucency)) options.translucency = parser.value(translucency).toDouble();
    options.todos = parser.value(todos).toInt();
    options.unread = parser.isSet(unread);
    options.meeting = parser.isSet(meeting);
    options.track = parser.isSet(track);
    if (parser.isSet(briefFile)) {
        QFile file(parser.value(briefFile));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(parser.value(briefFile)));
            return 1;
        }
        // A file "# Title\nText" is cut to "Text", while one that starts with "##" is kept whole.
        // A title with no line after it leaves an empty body.
        QString body = QString::fromUtf8(file.readAll());
        // The title line is the brief's title, not part of its body.
        if (body.startsWith(u'#') && !body.startsWith(QStringLiteral("##"))) body = body.section(u'\n', 1);
        options.briefMarkdown = body;
    }

    if (parser.isSet(screenshot)) {
        // Declared before the scene, so it is still there while the scene is being destroyed.
        ManualRuntime runtime;
        // Code that asks for the shared runtime now gets the same manual clock as the scene.
        Runtime::setShared(&runtime);
        // The scene starts in the opposite state, so that the change to the wanted one can be
        // caught in motion. Without --closed, open turns from true to false here, the scene
        // settles closed, and setOpen(true) below starts the spring.
        if (parser.isSet(at)) options.open = !options.open;
        test::NotchScene scene(runtime, options);
        scene.view().show();
        scene.settle(runtime);
        if (parser.isSet(at)) {
            scene.setOpen(!options.open);
            // Moves the clock by the given seconds only, with no settling, so the picture can show
            // a spring half way. The tick then brings the state up to that time.
            runtime.advance(parser.value(at).toDouble());
            scene.state().tick();
        }
        const bool saved = scene.grab().save(parser.value(screenshot));
        // The runtime is a local object, so the shared pointer must be cleared before it goes.
        Runtime::setShared(nullptr);
        // The exit code tells a calling script whether the picture was written.
        return saved ? 0 : 1;
    }

    test::NotchScene scene(Runtime::shared(), options);
    Keys keys(scene);
    // The filter sits on the window itself, so it sees key presses before the window's own
    // handling.
    scene.view().installEventFilter(&keys);
    scene.view().setTitle(QStringLiteral("Notch harness"));
    scene.view().show();
    return app.exec();
}
