/*
 * Gives a panel's views their shared objects and carries out their desktop actions, using the seam
 * given at construction or else the process-wide instance. makeRootState ties a new root state to
 * its sources by signals or a callback, then reads each source once so the state starts filled in.
 * prepareEngine and rootProperties serve the QML side: the engine gets its image provider before
 * the views load, and the root view gets the state and this object as initial properties.
 */
#include "Solvane/Panel/NotchEnvironment.h"

#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/TextDragSource.h"
#include "Platform/Desktop/UrlOpener.h"
#include "Solvane/Cards/CoverImageProvider.h"
#include "Solvane/Settings/SettingsWindowController.h"

#include <QPointer>
#include <QQmlEngine>

namespace morvelle {

// qobject_cast gives null when a store object is of another type, so m_todoStore and m_flagStore
// may be null. m_todos reads m_todoStore, and members are initialised in declaration order, so the
// header must declare m_todoStore first.
NotchEnvironment::NotchEnvironment(NotchViewModel& viewModel, MeetingWatcher& meetings, NowPlaying& nowPlaying,
                                   Seams seams, QObject* parent)
    : QObject(parent),
      m_viewModel(viewModel),
      m_meetings(meetings),
      m_nowPlaying(nowPlaying),
      m_seams(std::move(seams)),
      m_todoStore(qobject_cast<TodoStore*>(viewModel.todoStoreObject())),
      m_flagStore(qobject_cast<ItemFlagStore*>(viewModel.flagStoreObject())),
      m_todos(std::make_unique<TodoListModel>(m_todoStore)) {}

NotchEnvironment::~NotchEnvironment() = default;

NotchUndo* NotchEnvironment::undo() const {
    return m_seams.undo ? m_seams.undo : &NotchUndo::shared();
}

void NotchEnvironment::copyText(const QString& text) const {
    (m_seams.clipboard ? *m_seams.clipboard : platform::Clipboard::shared()).setText(text);
}

void NotchEnvironment::openUrl(const QUrl& url) const {
    if (!url.isValid() || url.isEmpty()) return;
    (m_seams.urlOpener ? *m_seams.urlOpener : platform::UrlOpener::shared()).open(url);
}

void NotchEnvironment::startTextDrag(QObject* source, const QString& text) const {
    (m_seams.dragSource ? *m_seams.dragSource : platform::TextDragSource::shared()).startDrag(source, text);
}

void NotchEnvironment::showSettings() const {
    if (m_seams.showSettings)
        m_seams.showSettings();
    else
        SettingsWindowController::shared().show();
}

void NotchEnvironment::prepareEngine(QQmlEngine& engine) const {
    // The engine takes ownership of the provider, so nothing here deletes it.
    engine.addImageProvider(CoverImageProvider::providerName, new CoverImageProvider(m_nowPlaying));
}

std::unique_ptr<NotchRootState> NotchEnvironment::makeRootState(ThemeStore& themes, const NotchMetrics& metrics,
                                                                NotchRootState::Actions actions,
                                                                Runtime& runtime) const {
    auto state = std::make_unique<NotchRootState>(m_viewModel, themes, metrics, std::move(actions), runtime);
    NotchRootState* s = state.get();
    NotchViewModel* vm = &m_viewModel;
    MeetingWatcher* meetings = &m_meetings;
    NowPlaying* nowPlaying = &m_nowPlaying;

    auto feedTodos = [s, vm] { s->setTodoCount(static_cast<int>(vm->todoStore().todos().size())); };
    auto feedBrief = [s, vm] {
        const std::optional<Briefing> current = vm->current();
        s->setCurrentHasSections(current && !current->sections().isEmpty());
    };
    auto feedMeeting = [s, meetings] { s->setHasNextMeeting(meetings->next().has_value()); };
    auto feedTrack = [s, nowPlaying] { s->setHasTrack(nowPlaying->track().has_value()); };

    if (m_todoStore) {
        connect(m_todoStore, &TodoStore::todosChanged, s, feedTodos);
    } else {
        // A stand-in store outlives every panel, so its callback checks that this state still exists.
        vm->todoStore().observeChanges([guard = QPointer<NotchRootState>(s), feedTodos] {
            if (guard) feedTodos();
        });
    }
    // The state is the context object of these connections, so Qt drops them when it is destroyed
    // and the raw pointer s is not used afterwards.
    connect(vm, &NotchViewModel::currentChanged, s, feedBrief);
    connect(vm, &NotchViewModel::briefingsChanged, s, feedBrief);
    connect(meetings, &MeetingWatcher::nextChanged, s, feedMeeting);
    connect(nowPlaying, &NowPlaying::trackChanged, s, feedTrack);
    // The connections report later changes only, so each feed runs once by hand.
    feedTodos();
    feedBrief();
    feedMeeting();
    feedTrack();
    return state;
}

// Both values are plain pointers, so the caller keeps the state and this environment alive for as
// long as the view uses them.
QVariantMap NotchEnvironment::rootProperties(NotchRootState& state) {
    return {{QStringLiteral("rootState"), QVariant::fromValue(&state)},
            {QStringLiteral("environment"), QVariant::fromValue(this)}};
}

}  // namespace morvelle
