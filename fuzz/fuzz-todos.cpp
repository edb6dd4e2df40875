// todos.json as the todo store reads it: at its opening, and again when another writer replaces it
// (the 2 s check). Besides "no crash, no hang" it checks what nothing may lose: a file that decodes
// is the list the store shows (in group order), one that does not leaves the list as it was and is
// kept as todos.json.bak before the store overwrites it, and every save decodes to the list saved.
//
// Input: the file at the start; after a line "----", the file another writer puts in its place.
#include "FuzzSupport.h"

#include "MorvelleCore/Todos/TodoStore.h"

#include <memory>

namespace {

using namespace morvelle;
using fuzz::check;

// The store's order: open priorities, other open todos, done todos, each as they came.
QList<Todo> grouped(const QList<Todo>& todos) {
    QList<Todo> out;
    for (const Todo& t : todos)
        if (!t.done && t.isPrio()) out.append(t);
    for (const Todo& t : todos)
        if (!t.done && !t.isPrio()) out.append(t);
    for (const Todo& t : todos)
        if (t.done) out.append(t);
    return out;
}

struct Shown {
    QList<Todo> todos;
    QString lastImportDay;
    QStringList dismissed;
    bool operator==(const Shown&) const = default;
};

Shown shown(const TodoStore& store) {
    return {store.todos(), store.lastImportDay(), store.dismissed()};
}

// What the store shows after reading bytes: the file's list when it decodes, else what it had.
Shown afterReading(const QByteArray& bytes, const Shown& before) {
    const std::optional<TodoStore::Persisted> file = TodoStore::Persisted::decode(bytes);
    if (!file) return before;
    return {grouped(file->todos), file->lastImportDay, file->dismissed.value_or(QStringList())};
}

void checkSave(const QByteArray& saved, const TodoStore& store) {
    const std::optional<TodoStore::Persisted> back = TodoStore::Persisted::decode(saved);
    check(back.has_value(), "a save decodes");
    check(back->todos == store.todos(), "a save holds the list in its order");
    check(back->lastImportDay == store.lastImportDay(), "a save holds the import day");
    check(back->dismissed.value_or(QStringList()) == store.dismissed(), "a save holds the dismissed texts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    stage.reset();
    const auto [first, second] = fuzz::twoVersions(fuzz::bytesOf(data, size));
    const QString path = stage.folder() + QStringLiteral("/todos.json");
    const QString backup = path + QStringLiteral(".bak");
    stage.writeOutside(path, first);

    QByteArray lastSave;
    auto store = std::make_unique<TodoStore>(stage.folder());
    store->setSaveObserver([&lastSave](const QByteArray& bytes) { lastSave = bytes; });
    Shown expected = afterReading(first, Shown{});
    check(shown(*store) == expected, "the opened store shows the file, or nothing");
    stage.runtime().advance(2.0);  // the first check only records the file's date
    check(shown(*store) == expected, "the first check reads nothing");

    // A change of the user's: it is saved, and an undecodable file is kept first.
    store->add(QStringLiteral("fuzz \u2014 a todo of the user's"));
    stage.runtime().runUntilIdle();
    checkSave(lastSave, *store);
    const bool firstDecodes = TodoStore::Persisted::decode(first).has_value();
    if (!firstDecodes) check(test::readFile(backup) == first, "an undecodable file is kept before the first save");

    // Another writer replaces the file; the next check reads it.
    expected = shown(*store);
    stage.writeOutside(path, second);
    stage.runtime().advance(2.0);
    expected = afterReading(second, expected);
    check(shown(*store) == expected, "an outside change is read, or changes nothing");

    if (!store->todos().isEmpty()) {
        const QUuid id = store->todos().first().id;
        store->toggle(id);
        store->togglePrio(id);
        store->move(id, -1);
        stage.runtime().runUntilIdle();
        checkSave(lastSave, *store);
        if (!TodoStore::Persisted::decode(second).has_value())
            check(test::readFile(backup) == second, "an undecodable outside change is kept before the next save");
    }
    store.reset();
    stage.runtime().runUntilIdle();
    return 0;
}
