#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <deque>
#include <functional>

namespace morvelle {

// The card's process-wide undo: closures that put back what a card action took away.
// No redo. Main thread only.
class NotchUndo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One for the process.")
public:
    using Action = std::function<void()>;
    static constexpr std::size_t capacity = 50;

    using QObject::QObject;
    static NotchUndo& shared();

    // Keeps at most `capacity` actions: a full stack forgets its oldest.
    void push(Action action);
    // Runs the newest action with the undo spring; false (and nothing else) when there is none.
    Q_INVOKABLE bool undo();

private:
    std::deque<Action> m_stack;  // oldest first
};

}  // namespace morvelle
