#pragma once

#include "Foundation/Dispatch.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "MorvelleCore/Todos/TodoListModel.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Integrations/NowPlaying.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/ViewModel/NotchViewModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace morvelle {

class ThemeStore;

// The shared objects a panel's views read, typed: the view model, the todo store with its list
// model, the flag store, the next meeting and what is playing. The program and the developer
// harness make it the same way, and it keeps each panel's root state fed from them.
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

public:
    // The view model's stores are the ones it opened at construction; none is owned here.
    NotchEnvironment(NotchViewModel& viewModel, MeetingWatcher& meetings, NowPlaying& nowPlaying,
                     QObject* parent = nullptr);
    ~NotchEnvironment() override;

    NotchViewModel* viewModel() const { return &m_viewModel; }
    TodoStore* todoStore() const { return m_todoStore; }
    TodoListModel* todos() const { return m_todos.get(); }
    ItemFlagStore* flagStore() const { return m_flagStore; }
    MeetingWatcher* meetings() const { return &m_meetings; }
    NowPlaying* nowPlaying() const { return &m_nowPlaying; }

    // A root state for one panel, its todo count, sections, meeting and track kept current.
    std::unique_ptr<NotchRootState> makeRootState(ThemeStore& themes, const NotchMetrics& metrics,
                                                  NotchRootState::Actions actions,
                                                  Runtime& runtime = Runtime::shared()) const;
    // NotchRootView's initial properties: the root state and this environment.
    QVariantMap rootProperties(NotchRootState& state);

    // The card's settings button: the settings window of the process, unless replaced.
    Q_INVOKABLE void openSettings();
    void setOpenSettings(std::function<void()> open) { m_openSettings = std::move(open); }

private:
    NotchViewModel& m_viewModel;
    MeetingWatcher& m_meetings;
    NowPlaying& m_nowPlaying;
    TodoStore* m_todoStore;
    ItemFlagStore* m_flagStore;
    std::unique_ptr<TodoListModel> m_todos;
    std::function<void()> m_openSettings;
};

}  // namespace morvelle
