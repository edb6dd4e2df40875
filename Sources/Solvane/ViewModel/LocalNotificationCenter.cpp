/*
 * Keeps a list of named observers and hands each post to the matching ones through the main queue.
 * The mutex guards the list alone: matches are copied under it and queued after its release.
 */
#include "Solvane/ViewModel/LocalNotificationCenter.h"

namespace morvelle {

LocalNotificationCenter::LocalNotificationCenter(Runtime* runtime, QObject* parent)
    : QObject(parent), m_runtime(runtime) {}

LocalNotificationCenter& LocalNotificationCenter::defaultCenter() {
    static LocalNotificationCenter center;
    return center;
}

void LocalNotificationCenter::addObserver(const QString& name, QObject* owner, Block block) {
    std::lock_guard lock(m_mutex);
    // Whether an owner was given is kept apart, since a null QPointer alone can't tell "no owner"
    // from "owner destroyed".
    m_entries.append({name, owner != nullptr, owner, std::make_shared<Block>(std::move(block))});
}

void LocalNotificationCenter::post(const QString& name, const QVariant& object) {
    QList<Entry> matching;
    {
        std::lock_guard lock(m_mutex);
        m_entries.removeIf([](const Entry& e) { return e.owned && e.owner.isNull(); });
        for (const Entry& e : std::as_const(m_entries))
            if (e.name == name) matching.append(e);
    }
    SerialQueue& main = (m_runtime ? *m_runtime : Runtime::shared()).main();
    const Notification note{name, object};
    for (const Entry& e : std::as_const(matching)) {
        main.async([e, note] {
            // The owner may have been destroyed between the post and this task, so it is checked
            // again.
            if (e.owned && e.owner.isNull()) return;
            (*e.block)(note);
        });
    }
}

}  // namespace morvelle
