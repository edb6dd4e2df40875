#pragma once

#include "Foundation/Dispatch.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "MorvelleCore/Todos/TodoListModel.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Integrations/NowPlaying.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"
#include "Solvane/ViewModel/NotchUndo.h"
#include "Solvane/ViewModel/NotchViewModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlEngine;

namespace morvelle {

namespace platform {
class Clipboard;
class TextDragSource;
class UrlOpener;
}  // namespace platform

class ThemeStore;

// Where the card's actions go; an empty member means the desktop's own, looked up at each use.
struct NotchSeams {
    NotchUndo* undo = nullptr;
    platform::Clipboard* clipboard = nullptr;
    platform::UrlOpener* urlOpener = nullptr;
    platform::TextDragSource* dragSource = nullptr;
    std::function<void()> showSettings;  // SettingsWindowController::shared().show()
};

// The shared objects a panel's views read, typed: the view model, the todo store with its list
// model, the flag store, the next meeting, what is playing, the undo stack and the in-process
// notifications; and what the card's actions reach beyond them (the clipboard, the desktop's
// link handler, text drags, the settings window). The program and the developer harness make it
// the same way, and it keeps each panel's root state fed from them. No view reaches for a
// process-wide instance of its own: everything arrives through here, and tests hand in fakes.
class NotchEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once for the view model.")
    Q_PROPERTY(morvelle::NotchViewModel* viewModel READ viewModel CONSTANT)
    // Null while the view model runs on stand-in stores (tests).
    Q_PROPERTY(morvelle::TodoStore* todoStore READ todoStore CONSTANT)
    Q_PROPERTY(morvelle::TodoListModel* todos READ todos CONSTANT)
    Q_PROPERTY(morvelle::ItemFlagStore* flagStore READ flagStore CONSTANT)
    Q_PROPERTY(morvelle::MeetingWatcher* meetings READ meetings CONSTANT)
    Q_PROPERTY(morvelle::NowPlaying* nowPlaying READ nowPlaying CONSTANT)
    Q_PROPERTY(morvelle::NotchUndo* undo READ undo CONSTANT)
    // The view model's own centre.
    Q_PROPERTY(morvelle::LocalNotificationCenter* notifications READ notifications CONSTANT)

public:
    using Seams = NotchSeams;

    // The view model's stores are the ones it opened at construction; none is owned here.
    NotchEnvironment(NotchViewModel& viewModel, MeetingWatcher& meetings, NowPlaying& nowPlaying, Seams seams = {},
                     QObject* parent = nullptr);
    ~NotchEnvironment() override;

    NotchViewModel* viewModel() const { return &m_viewModel; }
    TodoStore* todoStore() const { return m_todoStore; }
    TodoListModel* todos() const { return m_todos.get(); }
    ItemFlagStore* flagStore() const { return m_flagStore; }
    MeetingWatcher* meetings() const { return &m_meetings; }
    NowPlaying* nowPlaying() const { return &m_nowPlaying; }
    NotchUndo* undo() const;
    LocalNotificationCenter* notifications() const { return &m_viewModel.notificationCenter(); }

    // Plain text onto the clipboard.
    Q_INVOKABLE void copyText(const QString& text) const;
    // A link or folder to the desktop's handler for it; whether one took it is not looked at.
    Q_INVOKABLE void openUrl(const QUrl& url) const;
    // A copy-only drag of plain text from a view item, while its button is held.
    Q_INVOKABLE void startTextDrag(QObject* source, const QString& text) const;
    // Folds the notch and shows the settings window.
    Q_INVOKABLE void showSettings() const;

    // Once per engine that shows these views, before loading them: the cover image provider.
    void prepareEngine(QQmlEngine& engine) const;

    // A root state for one panel, its todo count, sections, meeting and track kept current.
    std::unique_ptr<NotchRootState> makeRootState(ThemeStore& themes, const NotchMetrics& metrics,
                                                  NotchRootState::Actions actions,
                                                  Runtime& runtime = Runtime::shared()) const;
    // NotchRootView's initial properties: the root state and this environment.
    QVariantMap rootProperties(NotchRootState& state);

private:
    NotchViewModel& m_viewModel;
    MeetingWatcher& m_meetings;
    NowPlaying& m_nowPlaying;
    Seams m_seams;
    TodoStore* m_todoStore;
    ItemFlagStore* m_flagStore;
    std::unique_ptr<TodoListModel> m_todos;
};

}  // namespace morvelle
