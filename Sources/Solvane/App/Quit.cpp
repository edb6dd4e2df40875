#include "Solvane/App/Quit.h"

#include "MorvelleCore/Todos/TodoStore.h"

#include <QCoreApplication>

namespace morvelle::app {

void drainAndQuit() {
    TodoStore::ioQueue().sync([] {});
    QCoreApplication::quit();
}

}  // namespace morvelle::app
