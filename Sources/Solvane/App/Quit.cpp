#include "Solvane/App/Quit.h"

#include "MorvelleCore/Todos/TodoStore.h"

#include <QCoreApplication>

namespace morvelle::app {

void drainAndQuit() {
    TodoStore::ioQueue().sync([] {});
    // Not quit(): that first asks every window to close, and the kept tour window declines.
    QCoreApplication::exit(0);
}

}  // namespace morvelle::app
